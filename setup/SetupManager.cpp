/*
 * Keeps one process-wide manager pointer, set through SetInstance. Init, Shutdown and both slots
 * do nothing with what they receive.
 */
#include "SetupManager.h"

namespace {

SetupManager* g_pInstance = nullptr;

} // namespace

SetupManager::SetupManager(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<UninstallFeedbackInfo>("UninstallFeedbackInfo");
}

SetupManager* SetupManager::GetInstance()
{
    return g_pInstance;
}

void SetupManager::SetInstance(SetupManager* pManager)
{
    g_pInstance = pManager;
}

void SetupManager::Init(const QString& /*strLanguage*/, const QString& /*strEnv*/)
{
}

void SetupManager::Shutdown()
{
}

void SetupManager::OnGetURL(QString /*strType*/)
{
}

void SetupManager::OnUninstallFeedback(UninstallFeedbackInfo /*stUninstallFeedbackInfo*/)
{
}
