#include "grid/CTableWindow.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "ui/Program.h"
#include "grid/GridReport.h"

namespace floquist {

// One of the two tables over the last results: the results (a row per segment, five value
// columns) or the matrix (a row and a column per segment). The headings are the header data
// of the columns, the segment labels that of the rows.
class GridTableModel : public QAbstractTableModel {
  public:
    enum class Kind { Results, Matrix };
    GridTableModel(Kind kind, QObject* parent) : QAbstractTableModel(parent), kind_(kind) {}

    // The tables to show; none empties the table.
    void setTables(std::shared_ptr<const grid::GridTables> tables) {
        beginResetModel();
        tables_ = std::move(tables);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid() || !tables_) {
            return 0;
        }
        return static_cast<int>(kind_ == Kind::Results
                                    ? tables_->segments.size()
                                    : grid::gridMatrixSize(tables_->segments, tables_->matrix));
    }

    int columnCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid() || !tables_) {
            return 0;
        }
        return kind_ == Kind::Results ? kValueColumns : rowCount();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!tables_ || !index.isValid()) {
            return {};
        }
        const auto row = static_cast<std::size_t>(index.row());
        if (role == Qt::DisplayRole) {
            if (kind_ == Kind::Matrix) {
                return QString::fromStdString(grid::gridMatrixCell(
                    tables_->matrix, row, static_cast<std::size_t>(index.column())));
            }
            return QString::fromStdString(grid::gridResultsCell(
                tables_->units, tables_->segments.at(row), index.column() + 1));
        }
        if (role == Qt::TextAlignmentRole && kind_ == Kind::Results) {
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role == Qt::BackgroundRole) {
            return QColor(224, 224, 224);
        }
        if (role != Qt::DisplayRole || !tables_ || section < 0) {
            return {};
        }
        if (orientation == Qt::Horizontal && kind_ == Kind::Results) {
            return QString::fromUtf8(grid::gridResultsHeading(tables_->units, section + 1));
        }
        return label(static_cast<std::size_t>(section));
    }

  private:
    static constexpr int kValueColumns = 5;

    QString label(std::size_t segment) const {
        return segment < tables_->segments.size()
                   ? QString::fromStdString(tables_->segments[segment].label)
                   : QString();
    }

    Kind kind_;
    std::shared_ptr<const grid::GridTables> tables_;
};

namespace {

// A header whose sections' sizes are measured once per text: the header measures up to 200 of
// its sections again each time the results are handed over (a model reset), and the labels of a
// grid calculated again are the same. The size of a section depends only on its text here (the
// model gives no font, icon or size of its own), so a kept size is the size measured again.
class LabelHeader : public QHeaderView {
  public:
    LabelHeader(Qt::Orientation orientation, QTableView* table, const QHeaderView& replaced)
        : QHeaderView(orientation, table) {
        setObjectName(replaced.objectName());
        setSectionsClickable(replaced.sectionsClickable());
    }

  protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        const QString text =
            model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                    : QString();
        auto found = sizes_.constFind(text);
        if (found == sizes_.cend()) {
            found = sizes_.insert(text, QHeaderView::sectionSizeFromContents(logicalIndex));
        }
        return *found;
    }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            sizes_.clear();
        }
        QHeaderView::changeEvent(event);
    }

  private:
    mutable QHash<QString, QSize> sizes_;
};

// Layout, in twips. The matrix lies below the visible area of the fixed-size window.
constexpr double kMargin = 120;
constexpr double kTableWidth = 7200;
constexpr double kTableHeight = 8400;
constexpr double kButtonTop = kMargin + kTableHeight + 120;
constexpr double kButtonWidth = 1440;
constexpr double kButtonHeight = 375;
constexpr double kDesignWidth = kTableWidth + 2 * kMargin;
constexpr double kDesignHeight = kButtonTop + kButtonHeight + kMargin;
constexpr double kRowHeight = 330;
// Width of the value columns of the results table.
constexpr double kValueColumnWidth = 1000;

QTableView* createTable(QWidget* parent, const QString& name, double top,
                        QAbstractItemModel* model) {
    auto* table = new QTableView(parent);
    table->setObjectName(name);
    table->setHorizontalHeader(
        new LabelHeader(Qt::Horizontal, table, *table->horizontalHeader()));
    table->setVerticalHeader(new LabelHeader(Qt::Vertical, table, *table->verticalHeader()));
    table->setGeometry(twipsToPixels(kMargin), twipsToPixels(top), twipsToPixels(kTableWidth),
                       twipsToPixels(kTableHeight));
    table->setModel(model);
    table->setProperty(kLabelledCells, true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The heading row and the label column stay in place while the cells scroll.
    QHeaderView* headings = table->horizontalHeader();
    QHeaderView* labels = table->verticalHeader();
    headings->setSectionResizeMode(QHeaderView::Fixed);
    headings->setHighlightSections(false);
    labels->setSectionResizeMode(QHeaderView::Fixed);
    labels->setDefaultSectionSize(twipsToPixels(kRowHeight));
    labels->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    labels->setHighlightSections(false);
    return table;
}

}  // namespace

CTable::CTable(Program& program, QWidget* owner)
    : ToolWindow(program, WindowId::GridTables, QStringLiteral("Tables"), owner) {
    resultsModel_ = new GridTableModel(GridTableModel::Kind::Results, this);
    matrixModel_ = new GridTableModel(GridTableModel::Kind::Matrix, this);
    results_ = createTable(this, QStringLiteral("MSFlexGrid2"), kMargin, resultsModel_);
    results_->horizontalHeader()->setDefaultSectionSize(twipsToPixels(kValueColumnWidth));
    matrix_ = createTable(this, QStringLiteral("MSFlexGrid1"), kDesignHeight + kMargin,
                          matrixModel_);
    connect(addButton(QStringLiteral("Layout"), QStringLiteral("&Layout"), kMargin + 1200,
                      kButtonTop, kButtonWidth, kButtonHeight),
            &QPushButton::clicked, this, &CTable::layoutCommand);
    connect(addButton(QStringLiteral("Exit"), QStringLiteral("E&xit"),
                      kDesignWidth - kMargin - 1200 - kButtonWidth, kButtonTop, kButtonWidth,
                      kButtonHeight),
            &QPushButton::clicked, this, &CTable::exitCommand);
    setDesignSize(kDesignWidth, kDesignHeight);
}

CTable::~CTable() = default;

void CTable::fill(UnitSystem units, std::vector<grid::GridSegmentResult> segments,
                  std::vector<std::vector<float>> matrix, bool show) {
    auto tables = std::make_shared<const grid::GridTables>(
        grid::GridTables{units, std::move(segments), std::move(matrix)});
    resultsModel_->setTables(tables);
    matrixModel_->setTables(std::move(tables));
    if (show) {
        showAndFocus();
    }
}

void CTable::closeTables() {
    hide();
    resultsModel_->setTables(nullptr);
    matrixModel_->setTables(nullptr);
}

void CTable::exitCommand() {
    closeTables();
    if (ToolWindow* calculator = program().window(WindowId::Grid)) {
        calculator->showAndFocus();
    }
}

void CTable::layoutCommand() {
    if (ToolWindow* layout = program().window(WindowId::GridLayout)) {
        layout->showAndFocus();
    }
    hide();
}

}  // namespace floquist
