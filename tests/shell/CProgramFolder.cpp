/*
 * Sets up a private program folder for tests that start the built program. It copies the program,
 * writes settings that turn on broadcast search, and links the build's resources. It then builds
 * an environment whose runtime folder, registry, dialog log and simulated farm all point into the
 * run folder. Each step stops at the first failure and puts its reason in strError, so
 * Environment() is filled only after a full success.
 */
#include "CProgramFolder.h"

#include <QDir>
#include <QFile>

bool CProgramFolder::Prepare(const QString& strFarm, QString& strError)
{
    // QTemporaryDir reports invalid when it could not create its folder. Nothing is laid out in
    // that case.
    if (!m_dirRun.isValid() || !m_dirProgram.isValid()) {
        strError = "no temporary folder";
        return false;
    }
    // The libraries are found through the program's run path.
    if (!QFile::copy(QString(VD_BIN_DIR) + "/VdProvix", Program()) ||
        !QDir().mkpath(m_dirProgram.path() + "/Config")) {
        strError = "cannot copy the program";
        return false;
    }
    QFile fileSettings(m_dirProgram.path() + "/Config/InitInfoCfg.xml");
    // write returns -1 on error, so only a failed write is rejected here.
    if (!fileSettings.open(QIODevice::WriteOnly) ||
        fileSettings.write("<Setting>\n <SearchBoadcast Value=\"1\" Default=\"0\"/>\n</Setting>\n") < 0) {
        strError = "cannot write the settings";
        return false;
    }
    fileSettings.close();
    if (!QFile::link(QString(VD_BIN_DIR) + "/Resources", m_dirProgram.path() + "/Resources")) {
        strError = "cannot link the resources";
        return false;
    }
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("QT_QPA_PLATFORM", "offscreen");
    m_env.insert("XDG_RUNTIME_DIR", m_dirRun.path());
    m_env.insert("VDPROVIX_REGISTRY_DIR", m_dirRun.path() + "/registry");
    m_env.insert("VDPROVIX_SIM_FARM", strFarm);
    m_env.insert("VDPROVIX_DIALOG_LOG", m_dirRun.path() + "/dialogs.txt");
    // Every dialog the program raises is answered OK.
    m_env.insert("VDPROVIX_DIALOG_ANSWERS", "OK");
    // Removed so screenshot settings inherited from the calling shell cannot change how the
    // program runs.
    m_env.remove("VDPROVIX_SCREENSHOT");
    m_env.remove("VDPROVIX_QUIT_AFTER_SCREENSHOT");
    return true;
}
