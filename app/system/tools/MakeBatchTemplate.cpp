// Writes the batch workbook templates (one per UI language) at build time: one sheet per operation with its
// header row. The program reads and writes the rows by column position only.
// Usage: vd_batch_template <output folder>

#include "xlsx/Document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

// One worksheet of a template: its tab name and the header cells written across row 1.
struct SHEET
{
    QString strName;
    QStringList lstHeaders;
};

// The five columns that open every sheet. They are in the same order in both languages, because
// rows are read by position.
QStringList Common(bool bZh)
{
    if (bZh)
        return {QString::fromUtf8("IP地址"), QString::fromUtf8("端口"), QString::fromUtf8("登录方式(TCP/TLS)"),
                QString::fromUtf8("用户名"), QString::fromUtf8("密码")};
    return {"IP Address", "Port", "Login Method (TCP/TLS)", "User Name", "Password"};
}

// Builds six sheets in one order for both languages. The two access filter sheets share the twelve
// section columns (start and end IP of sections 1 to 6) and one result column, so each has 5 + 12
// + 1 = 18 columns.
QList<SHEET> Sheets(bool bZh)
{
    const QStringList lstCommon = Common(bZh);
    QStringList lstSections;
    for (int k = 1; k <= 6; ++k) {
        lstSections << (bZh ? QString::fromUtf8("区段%1起始IP").arg(k) : QString("Section%1 Start IP").arg(k))
                    << (bZh ? QString::fromUtf8("区段%1结束IP").arg(k) : QString("Section%1 End IP").arg(k));
    }
    const QString strFilterResult = bZh ? QString::fromUtf8("结果(每行替换设备的整个访问过滤)")
                                        : QString("Result (each row replaces the device's whole access filter)");
    // The Chinese list keeps the English list's sheet order and column counts; only the texts
    // differ.
    if (bZh) {
        return {
            {QString::fromUtf8("批量修改IP"),
             lstCommon + QStringList{QString::fromUtf8("新IP地址"), QString::fromUtf8("子网掩码"),
                                     QString::fromUtf8("网关"), QString::fromUtf8("结果")}},
            {QString::fromUtf8("批量生成修改密码"),
             lstCommon + QStringList{QString::fromUtf8("修改登录密码(1/0)"), QString::fromUtf8("新密码"),
                                     QString::fromUtf8("修改其他账户(1/0)"), QString::fromUtf8("账户"),
                                     QString::fromUtf8("账户原密码"), QString::fromUtf8("账户新密码"),
                                     QString::fromUtf8("登录密码结果"), QString::fromUtf8("账户结果")}},
            {QString::fromUtf8("批量升级"),
             lstCommon + QStringList{QString::fromUtf8("固件文件路径"), QString::fromUtf8("结果")}},
            {QString::fromUtf8("添加到允许名单"), lstCommon + lstSections + QStringList{strFilterResult}},
            {QString::fromUtf8("添加到禁止名单"), lstCommon + lstSections + QStringList{strFilterResult}},
            {QString::fromUtf8("批量修改编码"),
             lstCommon + QStringList{QString::fromUtf8("压缩(H.264/H.265)"), QString::fromUtf8("智能编码(true/false)"),
                                     QString::fromUtf8("主码流值"), QString::fromUtf8("结果")}},
        };
    }
    return {
        {"Batch Modify IP", lstCommon + QStringList{"New IP Address", "Subnet Mask", "Gateway", "Result"}},
        {"Batch Create-Modify Password",
         lstCommon + QStringList{"Change Login Password (1/0)", "New Password", "Change Another Account (1/0)",
                                 "Account", "Account Old Password", "Account New Password", "Login Password Result",
                                 "Account Result"}},
        {"Batch Upgrade", lstCommon + QStringList{"Firmware File Path", "Result"}},
        {"Add to Allowlist", lstCommon + lstSections + QStringList{strFilterResult}},
        {"Add to Blocklist", lstCommon + lstSections + QStringList{strFilterResult}},
        {"Batch Modify Encode",
         lstCommon + QStringList{"Compression (H.264/H.265)", "Smart Encode (true/false)", "Main Stream Value",
                                 "Result"}},
    };
}

bool Write(const QString& strPath, bool bZh)
{
    // Removes an earlier template so that saving writes a new workbook instead of updating the old
    // one.
    QFile::remove(strPath);
    QXlsx::Document book;
    bool bFirst = true;
    for (const SHEET& stSheet : Sheets(bZh)) {
        // A new workbook starts with one sheet: it becomes the first operation's.
        const bool bAdded = bFirst ? book.renameSheet(book.sheetNames().value(0), stSheet.strName)
                                   : book.addSheet(stSheet.strName);
        bFirst = false;
        // A sheet that cannot be renamed or added stops the template with false before anything is
        // saved.
        if (!bAdded)
            return false;
        // Writes go to the selected sheet, so each sheet is selected before its header row is
        // written.
        book.selectSheet(stSheet.strName);
        for (int i = 0; i < stSheet.lstHeaders.size(); ++i)
            book.write(1, i + 1, stSheet.lstHeaders[i]);
        // Columns 1 through the last header all get the same width of 18.
        book.setColumnWidth(1, stSheet.lstHeaders.size(), 18.0);
    }
    return book.saveAs(strPath);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Exit codes: 2 when the folder argument is missing, 1 when a template cannot be written, 0
    // when both are written.
    if (argc < 2) {
        std::fprintf(stderr, "usage: vd_batch_template <output folder>\n");
        return 2;
    }
    const QString strDir = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates any missing parent folders.
    QDir().mkpath(strDir);
    // The English template is written first. If it fails, || stops there and the Chinese one is
    // not tried.
    if (!Write(strDir + "/Batch Operate Template.xlsx", false) ||
        !Write(strDir + QString::fromUtf8("/批量操作模板.xlsx"), true)) {
        std::fprintf(stderr, "vd_batch_template: could not write the templates\n");
        return 1;
    }
    return 0;
}
