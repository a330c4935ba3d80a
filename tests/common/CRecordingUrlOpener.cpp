/*
 * Appends every URL asked for to the list and reports success.
 */
#include "CRecordingUrlOpener.h"

bool CRecordingUrlOpener::Open(const QUrl& url)
{
    m_lstOpened.append(url);
    return true;
}
