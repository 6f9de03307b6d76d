#include "network/NetworkTableModel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "ui/QtText.h"

namespace floquist {

namespace {

using network::NodeCol;
using network::PipeCol;
using network::Table;

// Background of a refused cell: a pale red that black text reads on.
const QColor kRefusedCell(255, 205, 205);

QString withUnit(const char* caption, UnitQuantity quantity, UnitSystem units) {
    const std::string_view u = unitName(quantity, units);
    return QStringLiteral("%1 (%2)")
        .arg(QString::fromUtf8(caption), QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size())));
}

QStringList nodeHeadings(UnitSystem units) {
    return {QStringLiteral("Name"),
            withUnit("Elevation", UnitQuantity::Length, units),
            QStringLiteral("X"),
            QStringLiteral("Y"),
            QStringLiteral("Kind"),
            withUnit("K", UnitQuantity::KFactor, units),
            withUnit("Min. Pressure", UnitQuantity::Pressure, units),
            withUnit("Outflow", UnitQuantity::Flow, units)};
}

QStringList pipeHeadings(UnitSystem units) {
    return {QStringLiteral("Name"),
            QStringLiteral("From"),
            QStringLiteral("To"),
            withUnit("Diameter", UnitQuantity::Diameter, units),
            withUnit("Length", UnitQuantity::Length, units),
            QStringLiteral("C"),
            QStringLiteral("Tees"),
            QStringLiteral("Elbows"),
            QStringLiteral("45° Elbows"),
            QStringLiteral("Check Valves")};
}

}  // namespace

NetworkTableModel::NetworkTableModel(Table table, QObject* parent)
    : QAbstractTableModel(parent),
      table_(table),
      columns_(table == Table::Nodes ? static_cast<int>(NodeCol::Count)
                                     : static_cast<int>(PipeCol::Count)) {
    setUnits(UnitSystem::English);
}

void NetworkTableModel::setUnits(UnitSystem units) {
    headings_ = table_ == Table::Nodes ? nodeHeadings(units) : pipeHeadings(units);
    emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

void NetworkTableModel::setCells(network::CellTable cells) {
    beginResetModel();
    cells_ = std::move(cells);
    for (network::CellRow& row : cells_) {
        row.resize(columns_);
    }
    problems_.clear();
    endResetModel();
}

QString NetworkTableModel::cell(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(cells_.size()) || column < 0 || column >= columns_) {
        return {};
    }
    return qs(cells_[row][column]);
}

void NetworkTableModel::growTo(int rows) {
    const int have = static_cast<int>(cells_.size());
    if (rows <= have) {
        return;
    }
    beginInsertRows({}, have, rows - 1);
    cells_.resize(rows, network::CellRow(columns_));
    endInsertRows();
}

bool NetworkTableModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || column < 0 || column >= columns_) {
        return false;
    }
    growTo(row + 1);
    std::string value = text.toStdString();
    if (cells_[row][column] == value) {
        return true;
    }
    cells_[row][column] = std::move(value);
    problems_.erase(key(row, column));
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at);
    emit edited();
    return true;
}

void NetworkTableModel::setProblems(const std::vector<network::CellProblem>& problems) {
    std::unordered_map<long long, QString> marks;
    for (const network::CellProblem& p : problems) {
        if (p.table != table_) {
            continue;
        }
        QString& text = marks[key(p.row, p.column)];
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + qs(p.message);
    }
    if (marks.empty() && problems_.empty()) {
        return;
    }
    problems_ = std::move(marks);
    if (!cells_.empty()) {
        emit dataChanged(index(0, 0), index(static_cast<int>(cells_.size()) - 1, columns_ - 1),
                         {Qt::BackgroundRole, Qt::ToolTipRole});
    }
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, static_cast<int>(cells_.size()) - 1));
}

QString NetworkTableModel::problemAt(int row, int column) const {
    const auto found = problems_.find(key(row, column));
    return found == problems_.end() ? QString() : found->second;
}

int NetworkTableModel::pasteBlock(int row, int column, const QString& block) {
    QString text = block;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    if (row < 0 || column < 0 || column >= columns_ || text.isEmpty()) {
        return 0;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    growTo(row + static_cast<int>(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList values = lines[i].split(QLatin1Char('\t'));
        for (int j = 0; j < values.size() && column + j < columns_; ++j) {
            cells_[row + i][column + j] = values[j].trimmed().toStdString();
            problems_.erase(key(row + i, column + j));
        }
    }
    emit dataChanged(index(row, column),
                     index(row + static_cast<int>(lines.size()) - 1, columns_ - 1));
    emit edited();
    return static_cast<int>(lines.size());
}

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
            return own.isEmpty() && at.column() == 0 ? problemAt(at.row(), -1) : own;
        }
        default:
            return {};
    }
}

bool NetworkTableModel::setData(const QModelIndex& at, const QVariant& value, int role) {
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
    return section + 1;
}

Qt::ItemFlags NetworkTableModel::flags(const QModelIndex& at) const {
    if (!at.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool NetworkTableModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || row > static_cast<int>(cells_.size()) || count <= 0) {
        return false;
    }
    beginInsertRows({}, row, row + count - 1);
    cells_.insert(cells_.begin() + row, count, network::CellRow(columns_));
    problems_.clear();
    endInsertRows();
    emit edited();
    return true;
}

bool NetworkTableModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 ||
        row + count > static_cast<int>(cells_.size())) {
        return false;
    }
    beginRemoveRows({}, row, row + count - 1);
    cells_.erase(cells_.begin() + row, cells_.begin() + row + count);
    problems_.clear();
    endRemoveRows();
    emit edited();
    return true;
}

}  // namespace floquist

namespace floquist {

NetworkResultModel::NetworkResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void NetworkResultModel::setColumns(const QStringList& headings, std::vector<Format> formats) {
    beginResetModel();
    headings_ = headings;
    formats_ = std::move(formats);
    endResetModel();
}

void NetworkResultModel::setValues(std::vector<std::vector<double>> values) {
    beginResetModel();
    values_ = std::move(values);
    outOfDate_ = false;
    endResetModel();
}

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
    if (role == Qt::ForegroundRole && outOfDate_) {
        return QBrush(QColor(118, 118, 118));  // grey that still reads at 4.5:1 on white
    }
    return {};
}

QVariant NetworkResultModel::headerData(int section, Qt::Orientation orientation,
                                        int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section >= 0 && section < headings_.size() ? headings_[section] : QVariant();
    }
    return section + 1;
}

}  // namespace floquist
