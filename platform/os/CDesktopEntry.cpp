#include "CDesktopEntry.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// Values of a desktop entry are single lines; a break inside one would start a new key.
QString EscapeValue(const QString& strValue)
{
    QString strOut;
    for (const QChar c : strValue)
    {
        if (c == '\\')
            strOut += "\\\\";
        else if (c == '\n')
            strOut += "\\n";
        else if (c == '\r')
            strOut += "\\r";
        else if (c == '\t')
            strOut += "\\t";
        else
            strOut += c;
    }
    return strOut;
}

} // namespace

QString CDesktopEntry::ExecValue(const QString& strTarget)
{
    QString strQuoted = "\"";
    for (const QChar c : strTarget)
    {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            strQuoted += '\\';
        if (c == '%')
            strQuoted += '%';
        strQuoted += c;
    }
    strQuoted += '"';
    // The string level of the file escapes backslashes once more.
    return EscapeValue(strQuoted);
}

bool CDesktopEntry::Write(const QString& strFile, const QString& strName, const QString& strTarget)
{
    QString strText = "[Desktop Entry]\n"
                      "Type=Application\n"
                      "Version=1.0\n";
    strText += "Name=" + EscapeValue(strName) + "\n";
    strText += "Exec=" + ExecValue(strTarget) + "\n";
    strText += "Path=" + EscapeValue(QFileInfo(strTarget).absolutePath()) + "\n";
    strText += "Terminal=false\n";

    QSaveFile file(strFile);
    // Unbuffered: a buffered flush reports a short write (a full disk) as success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray baText = strText.toUtf8();
    if (file.write(baText) != baText.size())
    {
        file.cancelWriting();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::ExeOther);
    return file.commit();
}
