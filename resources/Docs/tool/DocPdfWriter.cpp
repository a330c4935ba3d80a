// Build-time tool: turns one Markdown source of the shipped documents into a PDF.
// Usage: vd_docpdf <input.md> <output.pdf>

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char* argv[])
{
    // No display is needed to lay out text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: vd_docpdf <input.md> <output.pdf>\n");
        return 2;
    }
    QFile fileIn(QString::fromLocal8Bit(argv[1]));
    if (!fileIn.open(QIODevice::ReadOnly))
    {
        std::fprintf(stderr, "vd_docpdf: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString strMarkdown = QString::fromUtf8(fileIn.readAll());

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setTitle(QFileInfo(fileIn.fileName()).completeBaseName());
    writer.setCreator("Tavrin Provix");
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                     QPageLayout::Millimeter));

    QTextDocument doc;
    // The family list lets Chinese text fall back to the CJK face.
    QFont font("Noto Sans");
    font.setFamilies({"Noto Sans", "Noto Sans CJK SC", "DejaVu Sans"});
    font.setPointSize(10);
    doc.setDefaultFont(font);
    doc.setMarkdown(strMarkdown);
    doc.print(&writer);
    return 0;
}
