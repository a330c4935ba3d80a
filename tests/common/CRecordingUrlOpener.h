#pragma once

#include "foundation/IUrlOpener.h"

#include <QList>
#include <QUrl>

// Records what would have been opened instead of starting a browser or a viewer.
class CRecordingUrlOpener final : public IUrlOpener
{
public:
    bool Open(const QUrl& url) override;
    QList<QUrl> Opened() const { return m_lstOpened; }

private:
    QList<QUrl> m_lstOpened;
};
