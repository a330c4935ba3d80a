#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;

// The removals of an uninstall on a thread of its own: shortcuts, registry keys, the user data items and
// the program folder, each only when it is what the installer made. Created and deleted on the GUI thread;
// the destructor waits for a removal under way.
class UnInstallThread : public QObject
{
    Q_OBJECT

public:
    UnInstallThread();
    ~UnInstallThread() override;

    // Guards of the program folder: ends in "/<product title>", is a real folder holding the program as a
    // regular file, and is not "/", the home folder, an ancestor of it or a mount point (by real paths).
    static bool IsRemovableProgramFolder(const QString& strFolder);
    // A user data item: one of the product's names, directly in a product data folder that is no link.
    static bool IsRemovableDataItem(const QString& strPath);
    // The nine user data items below a data folder.
    static QStringList DataItems(const QString& strDataDir);

signals:
    void signalUpdate(double dUpdateInfo);
    // One path that was kept, because a guard refused it or its removal failed.
    void signalError(QString qstrError);
    void signalUnInstallEnd();
    void signalRemove(QStringList qlistConfigFiles, QStringList qlistRegeditFiles);

public slots:
    void removeFiles(QStringList qlistConfigPath, QStringList qlistRegeditFiles);

private:
    std::unique_ptr<QThread> m_pThread;
};
