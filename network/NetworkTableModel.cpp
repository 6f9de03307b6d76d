/*
 * Two Qt table models for a pipe network: an editable grid of text cells for either nodes or
 * pipes, and a read-only grid of computed numbers. Every edit to the editable model, whether
 * typing, pasting, clearing, inserting or removing, is expressed as replacing a run of rows
 * through changeRows. That run becomes one entry on the undo stack when one is set, or is applied
 * at once otherwise. applyRows is the single place that splices cells_, keeps the optional typed_
 * table in step, drops stale problem marks and emits the matching Qt signals. The result model
 * only formats stored doubles per column and greys or reddens them according to its out-of-date
 * and failure state.
 */
#include "network/NetworkTableModel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "ui/QtText.h"

namespace floquist {

namespace {

using network::NodeCol;
using network::PipeCol;
using network::Table;

// Background of a refused cell: a pale red that black text reads on.
const QColor kRefusedCell(255, 205, 205);

// Builds a heading such as "Caption (unit)" from the unit name that the given system uses for the
// quantity.
QString withUnit(std::string_view caption, UnitQuantity quantity, UnitSystem units) {
    const std::string_view u = unitName(quantity, units);
    return QStringLiteral("%1 (%2)").arg(qs(caption), qs(u));
}

// The captions of a table's columns, with the unit of those that have one.
QStringList headingsOf(Table table, UnitSystem units) {
    // Maps the calculation file's quantity of a column to a display quantity; any quantity not
    // listed explicitly is labelled as a length.
    const auto quantity = [table](int column) -> std::optional<UnitQuantity> {
        const std::optional<calcfile::Quantity> q = network::columnQuantity(table, column);
        if (!q) {
            return std::nullopt;
        }
        switch (*q) {
            case calcfile::Quantity::Flow:
                return UnitQuantity::Flow;
            case calcfile::Quantity::Pressure:
                return UnitQuantity::Pressure;
            case calcfile::Quantity::KFactor:
                return UnitQuantity::KFactor;
            case calcfile::Quantity::Diameter:
                return UnitQuantity::Diameter;
            default:
                return UnitQuantity::Length;
        }
    };
    QStringList headings;
    // The column count depends only on the table kind, so it agrees with the caption arrays
    // indexed below.
    const int count = table == Table::Nodes ? static_cast<int>(NodeCol::Count)
                                              : static_cast<int>(PipeCol::Count);
    for (int c = 0; c < count; ++c) {
        const std::string_view caption = table == Table::Nodes ? network::kNodeColumnCaptions[c]
                                                               : network::kPipeColumnCaptions[c];
        const std::optional<UnitQuantity> q = quantity(c);
        headings << (q ? withUnit(caption, *q, units) : qs(caption));
    }
    return headings;
}

// One change of a table's rows, undone by putting the old rows back.
class RowsChange : public QUndoCommand {
  public:
    // Holds both the replaced rows and their replacement, so redo and undo are the same splice in
    // opposite directions. The model is held by reference and must outlive the command.
    RowsChange(NetworkTableModel& model, int first, network::CellTable before,
               network::CellTable after, const QString& what)
        : QUndoCommand(what),
          model_(model),
          first_(first),
          before_(std::move(before)),
          after_(std::move(after)) {}
    void redo() override {
        // Replaces as many rows as before_ held with after_; the counts may differ, for example 0
        // rows replaced by 3 for an insert.
        model_.applyRows(first_, static_cast<int>(before_.size()), after_);
    }
    void undo() override {
        // Takes out the after_.size() rows that redo put in and restores the original before_ rows
        // at the same position.
        model_.applyRows(first_, static_cast<int>(after_.size()), before_);
    }

  private:
    NetworkTableModel& model_;
    int first_;
    network::CellTable before_;
    network::CellTable after_;
};

}  // namespace

// columns_ is fixed for the model's life by the table kind; headings start in English units.
NetworkTableModel::NetworkTableModel(Table table, QObject* parent)
    : QAbstractTableModel(parent),
      table_(table),
      columns_(table == Table::Nodes ? static_cast<int>(NodeCol::Count)
                                     : static_cast<int>(PipeCol::Count)) {
    setUnits(UnitSystem::English);
}

void NetworkTableModel::setUnits(UnitSystem units) {
    headings_ = headingsOf(table_, units);
    // Every column is refreshed because any heading may carry a unit.
    emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

// Loads a whole table without an undo entry. Each row is padded or cut to the column count, so
// later indexing by column stays in range.
void NetworkTableModel::setCells(network::CellTable cells) {
    beginResetModel();
    cells_ = std::move(cells);
    for (network::CellRow& row : cells_) {
        row.resize(columns_);
    }
    // Typed text and problem marks belong to the previous contents, so both are dropped.
    typed_.clear();
    problems_.clear();
    endResetModel();
}

QString NetworkTableModel::cell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(cells_.size()) || column < 0 || column >= columns_) {
        // Out-of-range positions read as empty text, which lets copyBlock and clearCells pass any
        // coordinates.
        return {};
    }
    return qs(cells_[row][column]);
}

// Precondition: first + count must not exceed the row count, since the old rows are copied out for
// undo before anything changes.
void NetworkTableModel::changeRows(int first, int count, network::CellTable rows,
                                   const QString& what) {
    network::CellTable before(cells_.begin() + first, cells_.begin() + first + count);
    if (undo_) {
        // Pushing onto the undo stack runs redo at once, so the change is applied exactly once on
        // either branch.
        undo_->push(new RowsChange(*this, first, std::move(before), std::move(rows), what));
    } else {
        applyRows(first, count, rows);
    }
}

// Replaces count rows at first with rows. When the counts match, rows are updated in place and
// views keep their rows; otherwise rows are removed and inserted.
void NetworkTableModel::applyRows(int first, int count, const network::CellTable& rows) {
    const int added = static_cast<int>(rows.size());
    // Performs the same splice on a table kept parallel to cells_: the old rows go, blank rows
    // take their place, and fill may set each new row.
    const auto replaceIn = [&](network::CellTable& table, const auto& fill) {
        table.erase(table.begin() + first, table.begin() + first + count);
        table.insert(table.begin() + first, static_cast<std::size_t>(added), blankRow());
        for (int r = 0; r < added; ++r) {
            fill(table[first + r], r);
        }
    };
    // typed_ is only non-empty after a unit switch, and it must then keep one row per row of
    // cells_.
    if (!typed_.empty()) {
        // An edited cell has no typed text to return to.
        replaceIn(typed_, [](network::CellRow&, int) {});
    }
    if (added == count) {
        for (int r = 0; r < added; ++r) {
            cells_[first + r] = rows[r];
            cells_[first + r].resize(columns_);
            for (int c = 0; c < columns_; ++c) {
                // Only the marks of the replaced rows are dropped; column -1 is the key for the
                // whole-row mark.
                problems_.erase(key(first + r, c));
            }
            problems_.erase(key(first + r, -1));
        }
        if (added > 0) {
            emit dataChanged(index(first, 0), index(first + added - 1, columns_ - 1));
        }
    } else {
        // Rows come or go: the marks of later rows no longer stand by their cells.
        problems_.clear();
        if (count > 0) {
            beginRemoveRows({}, first, first + count - 1);
            cells_.erase(cells_.begin() + first, cells_.begin() + first + count);
            endRemoveRows();
        }
        if (added > 0) {
            beginInsertRows({}, first, first + added - 1);
            cells_.insert(cells_.begin() + first, rows.begin(), rows.end());
            for (int r = 0; r < added; ++r) {
                cells_[first + r].resize(columns_);
            }
            endInsertRows();
        }
        // Row numbers in the vertical header shift after a splice, so the whole header is
        // refreshed.
        emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
    }
    emit edited();
}

// Negative rows and columns outside the table are refused; a row past the end grows the table
// instead.
bool NetworkTableModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || column < 0 || column >= columns_) {
        return false;
    }
    std::string value = text.toStdString();
    const int have = rowCount();
    if (row < have) {
        // Unchanged text returns success without an undo entry.
        if (cells_[row][column] == value) {
            return true;
        }
        network::CellRow changed = cells_[row];
        changed[column] = std::move(value);
        changeRows(row, 1, {std::move(changed)}, QStringLiteral("Edit"));
        return true;
    }
    // For example, with 3 rows and row 5, three blank rows are added (indexes 3 to 5) and the text
    // goes into the last one, all as one undo step.
    network::CellTable added(row + 1 - have, blankRow());
    added.back()[column] = std::move(value);
    changeRows(have, 0, std::move(added), QStringLiteral("Edit"));
    return true;
}

// Replaces all marks with those for this table. Messages for the same cell, or for the same row
// when the column is -1, are joined with newlines.
void NetworkTableModel::setProblems(const std::vector<network::CellProblem>& problems) {
    std::unordered_map<long long, QString> marks;
    for (const network::CellProblem& p : problems) {
        if (p.table != table_) {
            continue;
        }
        QString& text = marks[key(p.row, p.column)];
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + qs(p.message);
    }
    // When there were no marks and none arrive, views need no refresh.
    if (marks.empty() && problems_.empty()) {
        return;
    }
    problems_ = std::move(marks);
    if (!cells_.empty()) {
        // Only the colour and tooltip roles change, so cell text is not reread.
        emit dataChanged(index(0, 0), index(static_cast<int>(cells_.size()) - 1, columns_ - 1),
                         {Qt::BackgroundRole, Qt::ToolTipRole});
    }
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, static_cast<int>(cells_.size()) - 1));
}

QString NetworkTableModel::problemAt(int row, int column) const {
    const auto found = problems_.find(key(row, column));
    return found == problems_.end() ? QString() : found->second;
}

// Returns the number of pasted lines, or 0 when the position is negative, the block is empty or it
// carries an error. For example, with 5 rows, row 3 and 4 lines, replaced is 2: rows 3 and 4 are
// overwritten and two rows are appended.
int NetworkTableModel::pasteBlock(int row, const network::CellBlock& block) {
    if (row < 0 || block.rows.empty() || !block.error.empty()) {
        return 0;
    }
    const int lines = static_cast<int>(block.rows.size());
    const int have = rowCount();
    const int replaced = std::clamp(have - row, 0, lines);
    network::CellTable rows;
    rows.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        // Each target starts from the existing row, so columns the block does not name keep their
        // text; block.columns gives the target column of each value.
        network::CellRow target = row + i < have ? cells_[row + i] : blankRow();
        const network::CellRow& values = block.rows[i];
        for (std::size_t j = 0; j < values.size() && j < block.columns.size(); ++j) {
            target[block.columns[j]] = values[j];
        }
        rows.push_back(std::move(target));
    }
    // Rows missing between the table's end and the block's first row stay blank.
    network::CellTable gap(std::max(0, row - have), blankRow());
    if (!gap.empty()) {
        gap.insert(gap.end(), std::make_move_iterator(rows.begin()),
                   std::make_move_iterator(rows.end()));
        rows = std::move(gap);
    }
    changeRows(std::min(row, have), replaced, std::move(rows), QStringLiteral("Paste Cells"));
    return lines;
}

// Produces tab-separated lines, each ending in a newline including the last, in the inclusive
// range given; cells outside the table come out empty.
QString NetworkTableModel::copyBlock(int top, int left, int bottom, int right) const {
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList values;
        for (int c = left; c <= right; ++c) {
            values << cell(r, c);
        }
        lines << values.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void NetworkTableModel::clearCells(const QModelIndexList& indexes) {
    // Finds the span of rows holding a selected cell that is not already empty; if there is none,
    // no undo entry is made.
    int top = rowCount();
    int bottom = -1;
    for (const QModelIndex& i : indexes) {
        if (!cell(i.row(), i.column()).isEmpty()) {
            top = std::min(top, i.row());
            bottom = std::max(bottom, i.row());
        }
    }
    if (bottom < top) {
        return;
    }
    // Rows inside the span that have no selected cell are copied back unchanged, so the whole
    // clear is a single "Delete" step.
    network::CellTable rows(cells_.begin() + top, cells_.begin() + bottom + 1);
    for (const QModelIndex& i : indexes) {
        if (i.row() >= top && i.row() <= bottom && i.column() >= 0 && i.column() < columns_) {
            rows[i.row() - top][i.column()].clear();
        }
    }
    changeRows(top, bottom - top + 1, std::move(rows), QStringLiteral("Delete"));
}

// Rewrites every cell of a column with a quantity from one unit system to the other, straight into
// cells_ and without an undo entry.
void NetworkTableModel::switchUnits(UnitSystem from, UnitSystem to) {
    if (from == to) {
        return;
    }
    // typed_ is grown to one blank row per row of cells_ and is then passed cell by cell to
    // switchedText next to the shown text.
    typed_.resize(cells_.size(), blankRow());
    for (int c = 0; c < columns_; ++c) {
        const std::optional<calcfile::Quantity> quantity = network::columnQuantity(table_, c);
        if (!quantity) {
            continue;
        }
        for (std::size_t r = 0; r < cells_.size(); ++r) {
            cells_[r][c] = network::switchedText(cells_[r][c], typed_[r][c], quantity, from, to);
        }
    }
    // Marks refer to values in the old units, so they are all cleared before the headings change
    // to the new unit names.
    problems_.clear();
    setUnits(to);
    if (!cells_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns_ - 1));
    }
}

// A flat table: only the invisible root has rows.
int NetworkTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(cells_.size());
}

int NetworkTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant NetworkTableModel::data(const QModelIndex& at, int role) const {
    if (!at.isValid()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return cell(at.row(), at.column());
        // A cell is coloured for its own problem, and column 0 is also coloured for a problem of
        // the whole row.
        case Qt::BackgroundRole:
            if (problems_.empty()) {
                return {};
            }
            if (!problemAt(at.row(), at.column()).isEmpty() ||
                (at.column() == 0 && !problemAt(at.row(), -1).isEmpty())) {
                return QBrush(kRefusedCell);
            }
            return {};
        case Qt::ToolTipRole: {
            if (problems_.empty()) {
                return {};
            }
            const QString own = problemAt(at.row(), at.column());
            // Column 0 falls back to the row's message when it has none of its own.
            return own.isEmpty() && at.column() == 0 ? problemAt(at.row(), -1) : own;
        }
        default:
            return {};
    }
}

bool NetworkTableModel::setData(const QModelIndex& at, const QVariant& value, int role) {
    // Only edits arrive here; display text cannot be set.
    if (!at.isValid() || role != Qt::EditRole) {
        return false;
    }
    return setCell(at.row(), at.column(), value.toString());
}

QVariant NetworkTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section >= 0 && section < headings_.size() ? headings_[section] : QVariant();
    }
    // Rows are numbered from 1 for display.
    return section + 1;
}

Qt::ItemFlags NetworkTableModel::flags(const QModelIndex& at) const {
    if (!at.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// row may equal the row count, which appends blank rows; the label is singular or plural by count.
bool NetworkTableModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || row > static_cast<int>(cells_.size()) || count <= 0) {
        return false;
    }
    changeRows(row, 0, network::CellTable(count, blankRow()),
               count == 1 ? QStringLiteral("Insert Row") : QStringLiteral("Insert Rows"));
    return true;
}

// The whole range must lie inside the table; the rows are replaced by nothing.
bool NetworkTableModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 ||
        row + count > static_cast<int>(cells_.size())) {
        return false;
    }
    changeRows(row, count, {}, QStringLiteral("Delete Rows"));
    return true;
}

}  // namespace floquist

namespace floquist {

NetworkResultModel::NetworkResultModel(QObject* parent) : QAbstractTableModel(parent) {}

// A reset is needed because the column count comes from headings. formats holds one formatter per
// column.
void NetworkResultModel::setColumns(const QStringList& headings, std::vector<Format> formats) {
    beginResetModel();
    headings_ = headings;
    formats_ = std::move(formats);
    endResetModel();
}

// New values start fresh: no failed rows and not out of date.
void NetworkResultModel::setValues(std::vector<std::vector<double>> values) {
    beginResetModel();
    values_ = std::move(values);
    failed_.clear();
    outOfDate_ = false;
    endResetModel();
}

// Only the text colour depends on this flag, so repeated calls with the same value emit nothing.
void NetworkResultModel::setOutOfDate(bool outOfDate) {
    if (outOfDate_ == outOfDate) {
        return;
    }
    outOfDate_ = outOfDate;
    if (!values_.empty()) {
        emit dataChanged(index(0, 0),
                         index(static_cast<int>(values_.size()) - 1, columnCount() - 1),
                         {Qt::ForegroundRole});
    }
}

// Keys are row indexes; a row with a reason is drawn red and shows the reason as its tooltip.
void NetworkResultModel::setFailedRows(std::unordered_map<int, QString> reasons) {
    failed_ = std::move(reasons);
    if (!values_.empty()) {
        emit dataChanged(index(0, 0),
                         index(static_cast<int>(values_.size()) - 1, columnCount() - 1),
                         {Qt::ForegroundRole, Qt::ToolTipRole});
    }
}

QString NetworkResultModel::failureAt(int row) const {
    const auto found = failed_.find(row);
    return found == failed_.end() ? QString() : found->second;
}

// Rows may be shorter than the heading count; a missing value or formatter gives empty text.
QString NetworkResultModel::text(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(values_.size()) || column < 0 ||
        column >= static_cast<int>(values_[row].size()) ||
        column >= static_cast<int>(formats_.size())) {
        return {};
    }
    return QString::fromStdString(formats_[column](values_[row][column]));
}

int NetworkResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(values_.size());
}

int NetworkResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headings_.size());
}

QVariant NetworkResultModel::data(const QModelIndex& at, int role) const {
    if (!at.isValid()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return text(at.row(), at.column());
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    // An out-of-date grey takes precedence over failure red, though the failure tooltip still
    // shows.
    if (role == Qt::ForegroundRole && outOfDate_) {
        return QBrush(QColor(118, 118, 118));  // grey that still reads at 4.5:1 on white
    }
    if (role == Qt::ForegroundRole && failed_.count(at.row()) != 0) {
        return QBrush(QColor(192, 0, 0));  // red that reads at 6:1 on white
    }
    if (role == Qt::ToolTipRole) {
        const QString failure = failureAt(at.row());
        return failure.isEmpty() ? QVariant() : QVariant(failure);
    }
    return {};
}

QVariant NetworkResultModel::headerData(int section, Qt::Orientation orientation,
                                        int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        // Same layout as the input table: captions across, row numbers from 1 down the side.
        return section >= 0 && section < headings_.size() ? headings_[section] : QVariant();
    }
    return section + 1;
}

}  // namespace floquist
