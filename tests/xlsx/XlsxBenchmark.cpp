// Workbook library against openpyxl: read and write of a 5,000 x 15 sheet, and memory over repeated
// open/save cycles. Run by hand: build/bin/bench_xlsx (openpyxl times exclude the interpreter start).

#include "COpenpyxl.h"

#include "xlsx/Document.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Size of the reference table. WriteTable, the openpyxl make-table arguments and the cell-count
// check in BM_XlsxRead all use these, so changing them changes every benchmark together.
const int ROWS = 5000;
const int COLUMNS = 15;

// The static inside the function creates the directory on first use and removes it at program
// exit. main checks isValid before any benchmark runs.
QTemporaryDir& TempDir()
{
    static QTemporaryDir s_dir;
    return s_dir;
}

QString TablePath()
{
    return TempDir().filePath(QStringLiteral("table.xlsx"));
}

// Same content as the Python tool's make-table: text in odd columns, numbers in even ones.
bool WriteTable(const QString& strPath)
{
    QXlsx::Document doc(strPath);
    for (int r = 1; r <= ROWS; ++r) {
        for (int c = 1; c <= COLUMNS; ++c) {
            // Odd columns get text and even columns get numbers. For example, row 3 column 4 holds
            // 12, and row 3 column 5 holds "text 3-5".
            if (c % 2)
                doc.write(r, c, QStringLiteral("text %1-%2").arg(r).arg(c));
            else
                doc.write(r, c, r * c);
        }
    }
    return doc.save();
}

// Reads the resident set size in KiB from the Linux /proc status file. It returns 0 when the file
// cannot be opened, and also when no VmRSS line is found, because toLong of an empty capture gives
// 0.
long RssKiB()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression re(QStringLiteral("VmRSS:\\s+(\\d+)"));
    return re.match(QString::fromLatin1(file.readAll())).captured(1).toLong();
}

// Takes the time from the helper's "seconds=" output line rather than timing the process, so
// interpreter start-up is not counted. On a failed run the benchmark is marked skipped and 0 is
// returned.
double PythonSeconds(const QStringList& lstArgs, benchmark::State& state)
{
    QString strOutput;
    if (!COpenpyxl::Run(lstArgs, strOutput)) {
        state.SkipWithError(strOutput.toStdString().c_str());
        return 0;
    }
    const QRegularExpression re(QStringLiteral("seconds=([0-9.]+)"));
    return re.match(strOutput).captured(1).toDouble();
}

void BM_XlsxWrite(benchmark::State& state)
{
    const QString strPath = TempDir().filePath(QStringLiteral("written.xlsx"));
    for (auto _ : state) {
        // The output is removed first so that every iteration builds the workbook from scratch
        // instead of extending the previous one.
        QFile::remove(strPath);
        if (!WriteTable(strPath))
            state.SkipWithError("save failed");
    }
    state.counters["cells"] = ROWS * COLUMNS;
}

void BM_XlsxRead(benchmark::State& state)
{
    qint64 nCells = 0;
    for (auto _ : state) {
        QXlsx::Document doc(TablePath());
        const QXlsx::CellRange range = doc.dimension();
        // The count is reset on every pass, so the check after the loop sees only the last pass.
        nCells = 0;
        for (int r = range.firstRow(); r <= range.lastRow(); ++r) {
            for (int c = range.firstColumn(); c <= range.lastColumn(); ++c)
                nCells += doc.read(r, c).isValid() ? 1 : 0;
        }
        benchmark::DoNotOptimize(nCells);
    }
    // Every cell of the reference table holds a value, so any count other than 5,000 x 15 = 75,000
    // means the read lost or invented cells.
    if (nCells != ROWS * COLUMNS)
        state.SkipWithError("wrong cell count");
    state.counters["cells"] = double(nCells);
}

// The batch engine's path: open a filled sheet, write one result cell, save in place.
void BM_XlsxOpenWriteOneSave(benchmark::State& state)
{
    const QString strPath = TempDir().filePath(QStringLiteral("edited.xlsx"));
    QFile::remove(strPath);
    QFile::copy(TablePath(), strPath);
    // Each pass overwrites the text cell of column 15 in the next row. Because the file is saved
    // in place, the edits accumulate across iterations.
    int nRow = 2;
    for (auto _ : state) {
        QXlsx::Document doc(strPath);
        doc.write(nRow++, COLUMNS, QStringLiteral("Succeed."));
        if (!doc.save())
            state.SkipWithError("save failed");
    }
}

void BM_OpenpyxlWrite(benchmark::State& state)
{
    const QString strPath = TempDir().filePath(QStringLiteral("openpyxl.xlsx"));
    // The time recorded is the one the Python side measured; UseManualTime at registration makes
    // the framework report it.
    for (auto _ : state)
        state.SetIterationTime(PythonSeconds({QStringLiteral("make-table"), strPath, QString::number(ROWS),
                                              QString::number(COLUMNS)},
                                             state));
}

void BM_OpenpyxlRead(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(PythonSeconds({QStringLiteral("read-table"), TablePath()}, state));
}

// RSS after a warm-up and after many more open/write/save cycles of the same workbook.
void BM_XlsxOpenSaveCycles(benchmark::State& state)
{
    const QString strPath = TempDir().filePath(QStringLiteral("cycles.xlsx"));
    QFile::remove(strPath);
    QFile::copy(TablePath(), strPath);
    // The document lives in a unique_ptr that is destroyed when the lambda returns, so each cycle
    // frees its workbook before the next one starts. The target row rotates through rows 2 to 101,
    // and the save result is not checked.
    auto cycle = [&](int i) {
        auto pDoc = std::make_unique<QXlsx::Document>(strPath);
        pDoc->write(2 + i % 100, COLUMNS, QStringLiteral("cycle %1").arg(i));
        pDoc->save();
    };
    long nWarm = 0;
    long nLast = 0;
    for (auto _ : state) {
        // Five warm-up cycles let caches and allocator pools settle, so growth_KiB covers only
        // cycles 5 to range(0) - 1. With Arg(50), that is 45 cycles.
        for (int i = 0; i < 5; ++i)
            cycle(i);
        nWarm = RssKiB();
        for (int i = 5; i < state.range(0); ++i)
            cycle(i);
        nLast = RssKiB();
    }
    state.counters["rss_after_5_MiB"] = nWarm / 1024.0;
    state.counters["rss_after_all_MiB"] = nLast / 1024.0;
    // This value is negative if RSS shrank between the two samples.
    state.counters["growth_KiB"] = double(nLast - nWarm);
}

BENCHMARK(BM_XlsxWrite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenpyxlWrite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_XlsxRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenpyxlRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_XlsxOpenWriteOneSave)->Unit(benchmark::kMillisecond)->Iterations(5);
// Arg(50) is the total number of cycles read through state.range(0). One iteration is enough
// because a single iteration already runs every cycle and samples RSS twice.
BENCHMARK(BM_XlsxOpenSaveCycles)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The reference table is written once, before any benchmark runs. The read, edit and cycle
    // benchmarks open or copy this file, so the program exits with 1 if the table cannot be
    // written.
    if (!TempDir().isValid() || !WriteTable(TablePath()))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
