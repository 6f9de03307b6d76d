#include "grid/CTableWindow.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include "ui/Program.h"
#include "grid/GridReport.h"

namespace floquist {

namespace {

// Layout, in twips. The matrix lies below the visible area of the fixed-size window.
constexpr double kMargin = 120;
constexpr double kTableWidth = 7200;
constexpr double kTableHeight = 8400;
constexpr double kButtonTop = kMargin + kTableHeight + 120;
constexpr double kButtonWidth = 1440;
constexpr double kButtonHeight = 375;
constexpr double kDesignWidth = kTableWidth + 2 * kMargin;
constexpr double kDesignHeight = kButtonTop + kButtonHeight + kMargin;
// Width of the value columns of the results table.
constexpr double kValueColumnWidth = 1000;

QTableWidget* createTable(QWidget* parent, const QString& name, double top) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(name);
    table->setGeometry(twipsToPixels(kMargin), twipsToPixels(top), twipsToPixels(kTableWidth),
                       twipsToPixels(kTableHeight));
    // Row 0 holds the headings and column 0 the labels, as cells.
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setDefaultSectionSize(twipsToPixels(330));
    return table;
}

void setCells(QTableWidget* table, const std::vector<std::vector<std::string>>& cells,
              std::size_t columns) {
    table->clear();
    table->setRowCount(static_cast<int>(cells.size()));
    table->setColumnCount(static_cast<int>(columns));
    for (std::size_t r = 0; r < cells.size(); ++r) {
        for (std::size_t c = 0; c < cells[r].size() && c < columns; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(cells[r][c]));
            if (r == 0 || c == 0) {
                item->setBackground(QColor(224, 224, 224));
            }
            table->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    table->setCurrentItem(nullptr);
}

}  // namespace

CTable::CTable(Program& program, QWidget* owner)
    : ToolWindow(program, QStringLiteral("CTable"), QStringLiteral("Tables"), owner) {
    results_ = createTable(this, QStringLiteral("MSFlexGrid2"), kMargin);
    matrix_ = createTable(this, QStringLiteral("MSFlexGrid1"), kDesignHeight + kMargin);
    connect(addButton(QStringLiteral("Layout"), QStringLiteral("&Layout"), kMargin + 1200,
                      kButtonTop, kButtonWidth, kButtonHeight),
            &QPushButton::clicked, this, &CTable::layoutCommand);
    connect(addButton(QStringLiteral("Exit"), QStringLiteral("E&xit"),
                      kDesignWidth - kMargin - 1200 - kButtonWidth, kButtonTop, kButtonWidth,
                      kButtonHeight),
            &QPushButton::clicked, this, &CTable::exitCommand);
    setDesignSize(kDesignWidth, kDesignHeight);
}

void CTable::fill(UnitSystem units, const std::vector<grid::GridSegmentResult>& segments,
                  const std::vector<std::vector<float>>& matrix, bool show) {
    const auto matrixCells = grid::gridMatrixCells(segments, matrix);
    setCells(matrix_, matrixCells, matrixCells.size());
    setCells(results_, grid::gridResultsCells(units, segments), 6);
    if (!show) {
        return;
    }
    for (int column = 1; column <= 5; ++column) {
        results_->setColumnWidth(column, twipsToPixels(kValueColumnWidth));
        for (int row = 0; row < results_->rowCount(); ++row) {
            if (QTableWidgetItem* item = results_->item(row, column)) {
                item->setTextAlignment(Qt::AlignCenter);
            }
        }
    }
    showAndFocus();
}

void CTable::closeTables() {
    hide();
    results_->clear();
    results_->setRowCount(0);
    matrix_->clear();
    matrix_->setRowCount(0);
    matrix_->setColumnCount(0);
}

void CTable::exitCommand() {
    closeTables();
    if (ToolWindow* calculator = program().window(QStringLiteral("GridCalc"))) {
        calculator->showAndFocus();
    }
}

void CTable::layoutCommand() {
    if (ToolWindow* layout = program().window(QStringLiteral("Gridlay"))) {
        layout->showAndFocus();
    }
    hide();
}

}  // namespace floquist
