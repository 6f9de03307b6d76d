#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QUndoStack>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "network/NetworkCells.h"

namespace floquist {

// One of the network window's input tables (nodes or pipes): the cells as texts, edited in
// place, with the reason beside each cell the last check refused. The texts stay in the
// Qt-free form the calculation reads, so a Calc of 100,000 rows copies nothing. Every change
// a user makes (an edit, a paste, rows added or deleted) replaces a run of rows, and with an
// undo stack set it is pushed there, so that Undo and Redo take it back and again.
class NetworkTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    NetworkTableModel(network::Table table, QObject* parent = nullptr);

    network::Table table() const { return table_; }
    const network::CellTable& cells() const { return cells_; }
    // Replaces every row (a file opened, a network converted); problems and the texts kept
    // from a unit switch are forgotten. Not an edit: nothing goes on the undo stack.
    void setCells(network::CellTable cells);
    QString cell(int row, int column) const;
    // Sets one cell as an edit does (rows are added up to `row`); false for a bad column.
    bool setCell(int row, int column, const QString& text);
    // The user's changes go on this stack (none: changes are not undoable).
    void setUndoStack(QUndoStack* stack) { undo_ = stack; }

    // The cells a check refused, with its message; an empty list clears every mark.
    void setProblems(const std::vector<network::CellProblem>& problems);
    // The reason a cell (or its row, column -1) was refused, or an empty text.
    QString problemAt(int row, int column) const;
    int problemCount() const { return static_cast<int>(problems_.size()); }

    // A block read from a spreadsheet's cells written from `row` on, into the block's
    // columns; rows are added as needed. Returns the number of rows the block covered.
    int pasteBlock(int row, const network::CellBlock& block);
    // The cells of a rectangle as a spreadsheet takes them.
    QString copyBlock(int top, int left, int bottom, int right) const;
    // Empties the cells of the given indexes, as one change.
    void clearCells(const QModelIndexList& cells);

    // Converts the numbers with a unit between the systems; a cell converted by the switch
    // before and not edited since gets back the text it had (a round trip returns what was
    // typed). Not an edit: the undo stack is the window's to clear.
    void switchUnits(UnitSystem from, UnitSystem to);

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

    // Rows [first, first + count) become `rows`: the one change every edit makes, pushed on
    // the undo stack as `what`.
    void changeRows(int first, int count, network::CellTable rows, const QString& what);
    // The same change applied as it stands (Undo and Redo apply through here).
    void applyRows(int first, int count, const network::CellTable& rows);

  signals:
    // Any change of a cell by the user, a paste, an Undo or a Redo (not setCells).
    void edited();

  private:
    static long long key(int row, int column) { return (static_cast<long long>(row) << 8) | (column + 1); }
    network::CellRow blankRow() const { return network::CellRow(columns_); }

    network::Table table_;
    int columns_;
    network::CellTable cells_;
    // Each cell's text before the last unit switch, when the switch converted it and no edit
    // came since (empty when there was no switch).
    network::CellTable typed_;
    QStringList headings_;
    std::unordered_map<long long, QString> problems_;
    QUndoStack* undo_ = nullptr;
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
    // Rows whose results fail (a sprinkler below its minimum), drawn red with the reason as
    // their tip; set after the values.
    void setFailedRows(std::unordered_map<int, QString> reasons);
    QString failureAt(int row) const;
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QStringList headings_;
    std::vector<Format> formats_;
    std::vector<std::vector<double>> values_;
    std::unordered_map<int, QString> failed_;
    bool outOfDate_ = false;
};

}  // namespace floquist
