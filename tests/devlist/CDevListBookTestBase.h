#pragma once

#include "CVdTestBase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <string>

class CDeviceManager;

// Base fixture of the device-list workbook tests: the simulated farm farm-devlist-book.json seen from
// 192.168.7.5/24, a fresh device manager, workbooks in a temporary folder written and read back by openpyxl,
// and a check that no login session is left open at the end. The workbook helpers serve the page tests too.
class CDevListBookTestBase : public CVdTestBase
{
public:
    // Writes a workbook with openpyxl; jsSpec as devlist_book.py's "write" takes it.
    static bool WriteBook(const QString& strPath, const QJsonObject& jsSpec, QString& strError);
    // Sets cells of the active sheet of an existing workbook with openpyxl: {"B2": "secret"}.
    static bool SetBookCells(const QString& strPath, const QJsonObject& jsCells, QString& strError);
    // The active sheet and the other sheets as openpyxl reads them; empty on failure (strError says why).
    static QJsonObject ReadBook(const QString& strPath, QString& strError);
    // Cell (row, column) of a ReadBook result, counted from 1; null when outside the used range.
    static QJsonValue Cell(const QJsonObject& jsBook, int nRow, int nColumn);

protected:
    void SetUp() override;
    void TearDown() override;

    CDeviceManager* Manager();
    QString BookPath(const QString& strName) const { return m_dirBooks.filePath(strName); }

    QTemporaryDir m_dirBooks;
};
