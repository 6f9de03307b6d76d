#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "network/NetworkCells.h"

namespace floquist {

// One of the network window's input tables (nodes or pipes): the cells as texts, edited in
// place, with the reason beside each cell the last check refused. The texts stay in the
// Qt-free form the calculation reads, so a Calc of 100,000 rows copies nothing.
class NetworkTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    NetworkTableModel(network::Table table, QObject* parent = nullptr);

    network::Table table() const { return table_; }
    const network::CellTable& cells() const { return cells_; }
    // Replaces every row (a file opened, a network converted); problems are forgotten.
    void setCells(network::CellTable cells);
    QString cell(int row, int column) const;
    // Sets one cell as an edit does (rows are added up to `row`); false for a bad column.
    bool setCell(int row, int column, const QString& text);

    // The cells a check refused, with its message; an empty list clears every mark.
    void setProblems(const std::vector<network::CellProblem>& problems);
    // The reason a cell (or its row, column -1) was refused, or an empty text.
    QString problemAt(int row, int column) const;
    int problemCount() const { return static_cast<int>(problems_.size()); }

    // A block of text copied from a spreadsheet (rows by line, cells by tab) written from
    // `row`, `column` on; rows are added as needed, cells beyond the last column dropped.
    // Returns the number of rows the block covered.
    int pasteBlock(int row, int column, const QString& block);
    // The cells of a rectangle as a spreadsheet takes them.
    QString copyBlock(int top, int left, int bottom, int right) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    // The column headings with their units.
    void setUnits(UnitSystem units);

  signals:
    // Any change of a cell by the user or a paste (not setCells).
    void edited();

  private:
    static long long key(int row, int column) { return (static_cast<long long>(row) << 8) | (column + 1); }
    void growTo(int rows);

    network::Table table_;
    int columns_;
    network::CellTable cells_;
    QStringList headings_;
    std::unordered_map<long long, QString> problems_;
};

}  // namespace floquist

namespace floquist {

// A read-only table of results beside an input table, row for row: a number per column
// (none for a row that was left out), shown in its column's pattern. After an edit of the
// inputs the results are out of date and show greyed until the next Calc.
class NetworkResultModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using Format = std::function<std::string(double)>;
    explicit NetworkResultModel(QObject* parent = nullptr);

    // The columns: headings and how each shows its numbers.
    void setColumns(const QStringList& headings, std::vector<Format> formats);
    // `values[row][column]`; an empty row has no results.
    void setValues(std::vector<std::vector<double>> values);
    void clear() { setValues({}); }
    void setOutOfDate(bool outOfDate);
    bool outOfDate() const { return outOfDate_; }
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QStringList headings_;
    std::vector<Format> formats_;
    std::vector<std::vector<double>> values_;
    bool outOfDate_ = false;
};

}  // namespace floquist
