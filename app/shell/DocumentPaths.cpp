/*
 * Builds the paths of the shipped documents from the application directory and the UI language
 * code, and opens a document through the URL seam.
 */
#include "DocumentPaths.h"

#include "foundation/AppPaths.h"
#include "foundation/UrlSeam.h"

#include <QFileInfo>
#include <QUrl>

namespace {

QString PickByLanguage(const QString& strLanguage, const QString& strChn, const QString& strVie,
                       const QString& strEng)
{
    const QString strDir = GetDocsDir();
    // Chinese is returned without checking that the file exists; only Vietnamese is checked, so
    // "vi" without the Vietnamese file gives the English one.
    if (strLanguage == "zh")
        return strDir + strChn;
    if (strLanguage == "vi" && QFileInfo::exists(strDir + strVie))
        return strDir + strVie;
    return strDir + strEng;
}

} // namespace

QString GetDocsDir()
{
    return GetAppDir() + "/Resources/Docs";
}

QString GetManualPath(const QString& strLanguage)
{
    return PickByLanguage(strLanguage, "/Operation Manual(Chn).pdf", "/Operation Manual(Vie).pdf",
                          "/Operation Manual(Eng).pdf");
}

QString GetQAPath(const QString& strLanguage)
{
    return PickByLanguage(strLanguage, "/Provix QA(Chn).pdf", "/Provix QA(Vie).pdf", "/Provix QA(Eng).pdf");
}

QString GetOpenSourcePath()
{
    return GetDocsDir() + "/Open Source Statement.txt";
}

QString GetLicensePath(const QString& strLanguage)
{
    // Only Chinese and English licences exist here, so "vi" gets English.
    return GetDocsDir()
           + (strLanguage == "zh" ? "/Software License Agreement(Chn).pdf" : "/Software License Agreement(Eng).pdf");
}

QString GetF1ManualPath(const QString& strLanguage)
{
    return GetDocsDir() + (strLanguage == "zh" ? "/Operation Manual(Chn).pdf" : "/Operation Manual(Eng).pdf");
}

void OpenDocument(const QString& strPath)
{
    // A missing file is left to the viewer, which says so itself.
    OpenUrlOrDocument(QUrl::fromLocalFile(strPath));
}
