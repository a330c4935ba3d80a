/*
 * Carries out the installer's machine requests with Qt calls and keeps a process-wide switch that
 * lets a test put another ISetupPlatform in place. SetupPlatform() returns the installed platform
 * if there is one, otherwise one lazily built real instance. Opening a file and choosing a folder
 * first go through the URL and dialog seams.
 */
#include "CSetupPlatform.h"

#include "foundation/DialogSeam.h"
#include "foundation/UrlSeam.h"

#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QStorageInfo>
#include <QUrl>

#include <atomic>

namespace {

// Not owned. It is atomic so that setting it and reading it from different threads is not a data
// race.
std::atomic<ISetupPlatform*> g_pPlatform{nullptr};

} // namespace

ISetupPlatform& SetupPlatform()
{
    // Built on the first call and used whenever no platform is installed.
    static CSetupPlatform s_real;
    ISetupPlatform* pPlatform = g_pPlatform.load();
    return pPlatform ? *pPlatform : s_real;
}

void SetSetupPlatform(ISetupPlatform* pPlatform)
{
    g_pPlatform.store(pPlatform);
}

qint64 CSetupPlatform::FreeBytes(const QString& strFolder)
{
    QStorageInfo storage(strFolder);
    // An invalid or unmounted volume reports -1, which callers read as unknown.
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

bool CSetupPlatform::ProbeWrite(const QString& strFile)
{
    QFile file(strFile);
    // NewOnly fails when strFile already exists, so the probe never truncates or removes someone
    // else's file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::NewOnly))
        return false;
    file.close();
    file.remove();
    return true;
}

QLocale CSetupPlatform::SystemLocale()
{
    return QLocale::system();
}

bool CSetupPlatform::StartDetached(const QString& strProgram, const QStringList& lstArgs, const QString& strDir)
{
    return QProcess::startDetached(strProgram, lstArgs, strDir);
}

bool CSetupPlatform::OpenFile(const QString& strFile)
{
    return OpenUrlOrDocument(QUrl::fromLocalFile(strFile));
}

QString CSetupPlatform::ChooseFolder(QWidget* pParent, const QString& strTitle, const QString& strStart)
{
    DIALOG_REQUEST stRequest;
    stRequest.eKind = DIALOG_SELECT_FOLDER;
    stRequest.strTitle = strTitle;
    stRequest.strText = strStart;
    QString strAnswer;
    // An installed answerer supplies the folder, and the native chooser is then never shown.
    if (AnswerDialog(stRequest, strAnswer))
        return strAnswer;
    return QFileDialog::getExistingDirectory(pParent, strTitle, strStart);
}
