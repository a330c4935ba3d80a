#pragma once

#include "CVdTestBase.h"

#include "system/CDevBatchConfig.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <string>

// Base fixture of the batch engine tests: the simulated network with a farm, a local address of 192.168.7.5/24,
// workbooks written and read by openpyxl, and a check that no login session is left open at the end.
class CBatchTestBase : public CVdTestBase
{
protected:
    void SetUp() override;
    void TearDown() override;

    void LoadFarm(const char* szName);
    CDevBatchConfig* Engine() { return CDevBatchConfig::GetInstance(); }
    // Writes a workbook from {"sheets": [{"name", "rows", "start"}]}; returns its path.
    QString MakeBook(const QString& strName, const QJsonObject& jsSpec);
    // One sheet's rows as texts (null for an empty cell); empty when the sheet is missing.
    QJsonArray SheetRows(const QString& strPath, const QString& strSheet);
    // The text of a cell (row and column from 1), "" when empty or missing.
    QString Cell(const QJsonArray& jsRows, int nRow, int nColumn);
    // Starts the operation on its own thread; its end sets m_bRunDone.
    bool StartRun(const QString& strPath, ENUM_BATCH_OPS eOp);
    // Runs the operation on its own thread and waits for its end.
    int Run(const QString& strPath, ENUM_BATCH_OPS eOp);
    static std::string RequestLog();

    // A member: a run the test gave up waiting for still ends (at the latest in TearDown) and sets it.
    std::atomic<bool> m_bRunDone{false};
};
