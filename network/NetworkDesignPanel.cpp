/*
 * Builds the network window's design-criteria box in two rows of widgets, plus a candidates table
 * parented to the panel's own parent, and keeps the texts, the hazard picker and unit switches in
 * step. readInto and show move the criteria between the widgets and network::SettingTexts. While
 * settingUp_ is set, changes made by the panel itself emit no edited() and do not refill from the
 * hazard. typed_ holds, for each field, the text from before the last unit switch until the user
 * edits that field, so that switchUnits can restore it on a switch back. showSearch fills listed_
 * and the table row for row, so a chosen row maps straight back to its candidate.
 */
#include "network/NetworkDesignPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "core/NumberFormat.h"
#include "ui/QtText.h"

namespace floquist {

namespace {

// Indexes into typed_ and into the constructor's fields table, in that order; kHose is also the
// first field placed on the second row.
constexpr int kDensity = 0;
constexpr int kArea = 1;
constexpr int kHose = 2;
constexpr int kMargin = 3;

// The unit's caption as a QString, for the labels and the table headers.
QString unitOf(UnitQuantity quantity, UnitSystem units) {
    return qs(unitName(quantity, units));
}

// A hazard's density and area as the fields show them, the area 30 % larger for a dry system.
std::pair<std::string, std::string> hazardValues(const network::HazardCriteria& h,
                                                 UnitSystem units, bool dry) {
    // Density is formatted with "0.0#" and area with "0.#". show() compares these strings as text
    // with the settings' texts, so any change to the patterns changes when a picked hazard stays
    // picked.
    const bool english = units == UnitSystem::English;
    // A dry system scales only the area, by kDrySystemAreaFactor; the density is taken from the
    // table as it stands.
    const double area = (english ? h.areaEnglish : h.areaInternational) *
                        (dry ? network::kDrySystemAreaFactor : 1);
    return {formatNumber(english ? h.densityEnglish : h.densityInternational, "0.0#"),
            formatNumber(area, "0.#")};
}

}  // namespace

NetworkDesignPanel::NetworkDesignPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Design criteria"), parent) {
    setObjectName(QStringLiteral("DesignCriteria"));
    // Two rows, so that the window fits a small screen: the criteria, then the rest.
    auto* rows = new QVBoxLayout(this);
    // Tight margins and spacing keep the two rows low.
    rows->setContentsMargins(8, 2, 8, 2);
    rows->setSpacing(2);
    auto* row = new QHBoxLayout();
    auto* second = new QHBoxLayout();
    rows->addLayout(row);
    rows->addLayout(second);

    hazard_ = new QComboBox(this);
    hazard_->setObjectName(QStringLiteral("Hazard"));
    // Index 0 is "As typed" and the hazards follow from index 1, so every reader of currentIndex()
    // subtracts 1 to get an index into kHazardCriteria.
    hazard_->addItem(QStringLiteral("As typed"));
    for (const network::HazardCriteria& h : network::kHazardCriteria) {
        hazard_->addItem(QString::fromUtf8(h.name));
    }
    auto* hazardLabel = new QLabel(QStringLiteral("Occupancy ha&zard:"), this);
    hazardLabel->setBuddy(hazard_);
    row->addWidget(hazardLabel);
    row->addWidget(hazard_);
    dry_ = new QCheckBox(QStringLiteral("Dry system (+30 % area)"), this);
    dry_->setObjectName(QStringLiteral("DrySystem"));
    row->addWidget(dry_);
    // A change made while settingUp_ comes from the panel itself (show, or a typed density or
    // area), so it must not overwrite the fields with table values.
    connect(hazard_, &QComboBox::currentIndexChanged, this, [this] {
        if (!settingUp_) {
            fillFromHazard();
        }
    });
    // Refills on every toggle. With "As typed" picked, fillFromHazard returns at once, so a typed
    // area is never scaled.
    connect(dry_, &QCheckBox::toggled, this, [this] { fillFromHazard(); });

    // One entry per line edit: the label's object name, the field's object name, a fixed width and
    // the member that receives the edit. The order must match kDensity to kMargin, because i
    // indexes typed_.
    const struct {
        const char* label;
        const char* field;
        int width;
        QLineEdit** edit;
    } fields[] = {{"DensityLabel", "Density", 70, &density_},
                  {"AreaLabel", "Area", 70, &area_},
                  {"HoseLabel", "Hose", 70, &hose_},
                  {"SafetyMarginLabel", "SafetyMargin", 110, &margin_}};
    // setUnitCaptions looks up the labels by their object names, so those names must stay as given
    // in the fields table.
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromUtf8(fields[i].label));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromUtf8(fields[i].field));
        edit->setMinimumWidth(fields[i].width);
        edit->setMaximumWidth(fields[i].width);
        edit->setAlignment(Qt::AlignRight);
        label->setBuddy(edit);
        // Density and area go on the first row; hose and safety margin go on the second.
        QHBoxLayout* line = i < kHose ? row : second;
        line->addWidget(label);
        line->addWidget(edit);
        *fields[i].edit = edit;
        // textEdited fires only on the user's own edits, not on setText. So only typing drops the
        // remembered pre-switch text, and a later switch back then keeps what was just typed.
        connect(edit, &QLineEdit::textEdited, this, [this, i] {
            typed_[i].clear();
            if (i == kDensity || i == kArea) {
                // Setting the picker to "As typed" under settingUp_ keeps the hazard lambda from
                // refilling the field that was just typed.
                settingUp_ = true;
                hazard_->setCurrentIndex(0);  // a typed value is the user's own
                settingUp_ = false;
            }
            emit edited();
        });
    }
    margin_->setToolTip(
        QStringLiteral("The margin required between supply and demand: a pressure (10psi), a "
                       "per cent of the demand pressure (10%), or both (10psi|10%: the greater)"));

    branches_ = new QComboBox(this);
    branches_->setObjectName(QStringLiteral("Branches"));
    branches_->addItem(QStringLiteral("Branch lines along x"));
    branches_->addItem(QStringLiteral("Branch lines along y"));
    second->addWidget(branches_);
    search_ = new QCheckBox(QStringLiteral("Loo&k for the most demanding area"), this);
    search_->setObjectName(QStringLiteral("Search"));
    second->addWidget(search_);
    row->addStretch();
    second->addStretch();
    connect(branches_, &QComboBox::currentIndexChanged, this, [this] {
        if (!settingUp_) {
            emit edited();
        }
    });
    connect(search_, &QCheckBox::toggled, this, [this] {
        if (!settingUp_) {
            emit edited();
        }
    });

    // The table is parented to the window rather than the group box, so the window can place it on
    // a tab. It has 7 columns, matching the header labels in setUnitCaptions.
    candidates_ = new CandidateTable(0, 7, parent);
    candidates_->setObjectName(QStringLiteral("Candidates"));
    candidates_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    candidates_->setSelectionBehavior(QAbstractItemView::SelectRows);
    candidates_->setSelectionMode(QAbstractItemView::SingleSelection);
    candidates_->verticalHeader()->hide();
    candidates_->setWordWrap(false);
    candidates_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows at the font's height plus 6 pixels keep every row the same height whatever it
    // holds.
    candidates_->verticalHeader()->setDefaultSectionSize(candidates_->fontMetrics().height() + 6);
    candidates_->horizontalHeader()->setStretchLastSection(true);
    // The first argument is the current row. Rows outside listed_ are ignored, which covers -1
    // when the table is emptied.
    connect(candidates_, &QTableWidget::currentCellChanged, this, [this](int current) {
        if (current >= 0 && current < static_cast<int>(listed_.size())) {
            emit candidateChosen(listed_[current]);
        }
    });
    // units_ starts as English, so the captions exist before the first show().
    setUnitCaptions(units_);
}

void NetworkDesignPanel::setUnitCaptions(UnitSystem units) {
    // Stored for fillFromHazard, which formats the hazard's values in the units captioned last.
    units_ = units;
    findChild<QLabel*>(QStringLiteral("DensityLabel"))
        ->setText(QStringLiteral("Density (%1)")
                      .arg(units == UnitSystem::English ? QStringLiteral("gpm/sq. ft")
                                                        : QStringLiteral("mm/min")));
    findChild<QLabel*>(QStringLiteral("AreaLabel"))
        ->setText(QStringLiteral("Area (%1)").arg(unitOf(UnitQuantity::Area, units)));
    findChild<QLabel*>(QStringLiteral("HoseLabel"))
        ->setText(QStringLiteral("Hose (%1)").arg(unitOf(UnitQuantity::Flow, units)));
    findChild<QLabel*>(QStringLiteral("SafetyMarginLabel"))
        ->setText(QStringLiteral("Safety margin"));
    const QString p = unitOf(UnitQuantity::Pressure, units);
    candidates_->setHorizontalHeaderLabels(
        {QStringLiteral("Rank"), QStringLiteral("Corner"), QStringLiteral("Sprinklers"),
         QStringLiteral("Flow (%1)").arg(unitOf(UnitQuantity::Flow, units)),
         QStringLiteral("Pressure (%1)").arg(p), QStringLiteral("Margin (%1)").arg(p),
         QStringLiteral("Heads")});
}

void NetworkDesignPanel::readInto(network::SettingTexts& s) const {
    s.density = density_->text().toStdString();
    s.area = area_->text().toStdString();
    s.hose = hose_->text().toStdString();
    s.safetyMargin = margin_->text().toStdString();
    // Index 1 is "along y"; any other index reads as X.
    s.branches = branches_->currentIndex() == 1 ? network::BranchDirection::Y
                                                : network::BranchDirection::X;
    s.search = search_->isChecked();
}

void NetworkDesignPanel::show(const network::SettingTexts& s) {
    // Guards the branches and search signals and the hazard reset below, so that showing settings
    // announces no edit.
    settingUp_ = true;
    density_->setText(qs(s.density));
    area_->setText(qs(s.area));
    hose_->setText(qs(s.hose));
    margin_->setText(qs(s.safetyMargin));
    branches_->setCurrentIndex(s.branches == network::BranchDirection::Y ? 1 : 0);
    search_->setChecked(s.search);
    // The hazard stays picked while the fields hold its values.
    const int picked = hazard_->currentIndex() - 1;
    if (picked >= 0 &&
        hazardValues(network::kHazardCriteria[picked], s.units, dry_->isChecked()) !=
            std::pair(s.density, s.area)) {
        hazard_->setCurrentIndex(0);
    }
    // Done after the comparison, and it updates units_ for later refills.
    setUnitCaptions(s.units);
    settingUp_ = false;
}

void NetworkDesignPanel::switchUnits(network::SettingTexts& s, UnitSystem from, UnitSystem to) {
    using Q = calcfile::Quantity;
    // Each quantity is converted with the text remembered for its field, so a switch back can
    // restore what was typed.
    s.density = network::switchedText(s.density, typed_[kDensity], Q::Density, from, to);
    s.area = network::switchedText(s.area, typed_[kArea], Q::Area, from, to);
    s.hose = network::switchedText(s.hose, typed_[kHose], Q::Flow, from, to);
    std::string& typedMargin = typed_[kMargin];
    // The margin is converted only when no earlier text is remembered; otherwise that text is
    // restored as it stands.
    const std::string shown = typedMargin.empty()
                                  ? network::convertedSafetyMargin(s.safetyMargin, from, to)
                                  : typedMargin;
    // The text being replaced is remembered only when it differs from the new one. Example:
    // "10psi" converted to a new text remembers "10psi", and switching back restores it. "10%"
    // converts to itself, so nothing is remembered.
    typedMargin = shown == s.safetyMargin ? std::string() : s.safetyMargin;
    s.safetyMargin = shown;
    // A hazard picked stays picked, with the table's own values in the new system.
    const int picked = hazard_->currentIndex() - 1;
    // A picked hazard overrides the converted texts with the table's own values in the target
    // units. Their remembered texts are dropped, because the values come from the table, not from
    // typing.
    if (picked >= 0 && picked < static_cast<int>(network::kHazardCriteria.size())) {
        const auto [density, area] = hazardValues(network::kHazardCriteria[picked], to,
                                                  dry_->isChecked());
        s.density = density;
        s.area = area;
        typed_[kDensity].clear();
        typed_[kArea].clear();
    }
}

void NetworkDesignPanel::pickHazard(int hazard) {
    // Adds 1 to skip "As typed". The explicit fill below also covers the case where the index was
    // already this hazard, since then no change signal fires.
    hazard_->setCurrentIndex(hazard + 1);
    fillFromHazard();
}

void NetworkDesignPanel::fillFromHazard() {
    const int picked = hazard_->currentIndex() - 1;
    // "As typed" (index -1 here) and any index past the table leave the fields unchanged and emit
    // nothing.
    if (picked < 0 || picked >= static_cast<int>(network::kHazardCriteria.size())) {
        return;
    }
    const auto [density, area] =
        hazardValues(network::kHazardCriteria[picked], units_, dry_->isChecked());
    density_->setText(qs(density));
    area_->setText(qs(area));
    // Values from the table are not the user's typing, so no pre-switch text is kept for them.
    typed_[kDensity].clear();
    typed_[kArea].clear();
    emit edited();
}

void NetworkDesignPanel::showSearch(const network::DesignAreaSearch& search,
                                    const network::Network& network) {
    // Rows follow listed_: a by-hand area first, when there is one, then the ranked candidates in
    // order.
    listed_.clear();
    if (search.byHand) {
        listed_.push_back(*search.byHand);
    }
    listed_.insert(listed_.end(), search.ranked.begin(), search.ranked.end());
    const UnitSystem u = network.units;
    // English pressures get 2 decimals and International ones 3, matching the printed report.
    const char* pressurePattern = u == UnitSystem::English ? "#,##0.00" : "#,##0.000";
    // The blocker lasts to the end of the function, so neither the row rebuild nor the final
    // setCurrentCell emits candidateChosen.
    const QSignalBlocker quiet(candidates_);
    candidates_->setRowCount(static_cast<int>(listed_.size()));
    for (int r = 0; r < static_cast<int>(listed_.size()); ++r) {
        const network::DesignCandidate& c = listed_[r];
        const bool byHand = search.byHand && r == 0;
        QStringList heads;
        for (int v : c.heads) {
            heads << qs(network.nodes[v].name);
        }
        // The margin column is filled only when the search had a supply. A candidate below its
        // required margin also gets the shortfall text and is drawn in dark red.
        const QString margin =
            search.withSupply
                ? qs(formatNumber(c.margin, pressurePattern)) +
                      (c.belowRequired
                           ? QStringLiteral(", ") +
                                 qs(network::belowRequiredText(c.requiredMargin, u))
                           : QString())
                : QString();
        const QStringList texts = {
            byHand ? QStringLiteral("set open") : QString::number(r + (search.byHand ? 0 : 1)),
            c.corner >= 0 ? qs(network.nodes[c.corner].name) : QString(),
            QString::number(c.heads.size()), qs(formatNumber(c.flow, "#,##0.0")),
            qs(formatNumber(c.pressure, pressurePattern)), margin, heads.join(QLatin1Char(' '))};
        for (int col = 0; col < texts.size(); ++col) {
            auto* item = new QTableWidgetItem(texts[col]);
            // Columns 2 to 5 hold numbers and are right-aligned.
            if (col >= 2 && col <= 5) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            if (col == 5 && c.belowRequired) {
                item->setForeground(QColor(0xa0, 0, 0));
            }
            candidates_->setItem(r, col, item);
        }
    }
    candidates_->resizeColumnsToContents();
    // The first row becomes current without announcing a candidate; an empty list leaves no
    // current cell.
    candidates_->setCurrentCell(listed_.empty() ? -1 : 0, 0);
}

void NetworkDesignPanel::clearSearch() {
    listed_.clear();
    // Blocked so that emptying the table chooses no candidate.
    const QSignalBlocker quiet(candidates_);
    candidates_->setRowCount(0);
}

}  // namespace floquist
