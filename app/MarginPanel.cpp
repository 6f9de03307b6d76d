/*
 * Builds the margin table as rich text in a label that sits on the canvas, finds it a place clear
 * of what the canvas drew, and decides when it shows. showMargins makes the table, sizes the label
 * and places it. place gets its shapes from takeNewShapes, which reads the canvas's sealed draw
 * chain and adds only what is new, and it reuses the last placement when the search inputs are
 * unchanged. Visibility combines three things: whether the table is valid, whether the user wants
 * it, and whether the history position is at or after the table's snapshot. forget, followHistory,
 * pictureStored and setWanted each change one of these and then recompute.
 */
#include "app/MarginPanel.h"

#include <algorithm>
#include <cmath>

#include "ui/Canvas.h"

namespace floquist {

namespace {

// Room kept between the table and anything drawn, twips.
constexpr double kGap = 60;
// Colour of a negative margin and of a flow the supply does not deliver.
constexpr const char* kShortColour = "#c00000";

QString escaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

QString tableHtml(const graph::MarginTable& table) {
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\"><tr>");
    // The first column is aligned left and every other column right, in the headings and in the
    // rows alike.
    for (std::size_t c = 0; c < table.headings.size(); ++c) {
        html += QStringLiteral("<th align=\"%1\">%2</th>")
                    .arg(c == 0 ? "left" : "right", escaped(table.headings[c]));
    }
    html += QStringLiteral("</tr>");
    for (const graph::MarginRowTexts& row : table.rows) {
        // A row is short when its delivered column (index 3) holds the not-delivered text or its
        // margin (index 4) starts with a minus sign; its cells from column 3 on are then coloured.
        const bool delivered = row[3] != graph::kNotDelivered;
        const bool short_ = !delivered || row[4].starts_with('-');
        html += QStringLiteral("<tr>");
        for (std::size_t c = 0; c < row.size(); ++c) {
            const bool warn = short_ && c >= 3;
            html +=
                QStringLiteral("<td align=\"%1\">%2%3%4</td>")
                    .arg(c == 0 ? "left" : "right",
                         warn ? QStringLiteral("<font color=\"%1\">").arg(kShortColour) : QString(),
                         escaped(row[c]), warn ? QStringLiteral("</font>") : QString());
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

}  // namespace

// The label is a child of the canvas, so it is drawn over the paper and moves with it; it stays
// hidden until a table is shown.
MarginPanel::MarginPanel(Canvas& canvas) : QLabel(&canvas), canvas_(canvas) {
    setObjectName(QStringLiteral("MarginTable"));
    setTextFormat(Qt::RichText);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    QFont small = font();
    small.setPointSizeF(8);
    small.setBold(false);
    setFont(small);
    hide();
}

void MarginPanel::showMargins(const graph::SupplyMargins& margins,
                              const std::vector<graph::Box>& avoid, int snapshot) {
    table_ = graph::marginTable(margins);
    // A table is valid only when the margins are complete and there is at least one row.
    valid_ = margins.complete && !table_.rows.empty();
    snapshot_ = snapshot;
    // The position starts at the table's own snapshot, so a valid table can show at once.
    position_ = snapshot;
    if (valid_) {
        setText(tableHtml(table_));
        // adjustSize must come before place, because the search and the stored Placement both use
        // the label's size.
        adjustSize();
        place(avoid);
    }
    updateVisibility();
}

void MarginPanel::place(const std::vector<graph::Box>& avoid) {
    takeNewShapes();
    const double twips = Canvas::kTwipsPerPixel;
    // The placement records every input of the search; its point is filled in only when a new
    // search is run.
    Placement wanted{canvas_.width(), canvas_.height(), QLabel::size(), avoid, shapes_.size(), {}};
    if (!placed_ || !placed_->sameSearch(wanted)) {
        const std::optional<graph::Box> box =
            shapes_.clearSpace(canvas_.width(), canvas_.height(), twips * QLabel::width(),
                               twips * QLabel::height(), avoid, kGap);
        if (!box) {
            valid_ = false;  // the paper is too small for the table
            placed_.reset();
            return;
        }
        // The box found is in twips and is converted back to whole pixels by dividing by the twips
        // per pixel and rounding.
        wanted.at = QPoint(static_cast<int>(std::lround(box->left / twips)),
                           static_cast<int>(std::lround(box->top / twips)));
        placed_ = std::move(wanted);
    }
    move(placed_->at);
}

void MarginPanel::takeNewShapes() {
    const graph::DrawChain::Sealed chain = canvas_.sealDrawn();
    const graph::DrawChain list(chain);
    const std::shared_ptr<const graph::DrawChain::Run> from = shapesFrom_.lock();
    // If the run last taken from has expired, or the current list no longer holds it, the stored
    // shapes no longer match the canvas. Taking then restarts just past the empty paper's own
    // primitives.
    if (!from || !list.holds(from.get())) {
        // Cleared, or back before them by Undo: what was drawn after the empty paper.
        shapes_.clear();
        placed_.reset();
        shapesTaken_ = graph::paperPrimitiveCount(canvas_.width(), canvas_.height());
    }
    const graph::DrawChain::Items items = list.items();
    for (auto p = items.at(shapesTaken_); p != items.end(); ++p) {
        shapes_.add(*p);
    }
    // The count of primitives taken never falls below what was taken before or below the paper's
    // own primitives.
    shapesTaken_ = std::max(shapesTaken_, items.size());
    // The chain is held only weakly, so a run that has since expired is what shows the list was
    // replaced.
    shapesFrom_ = chain;
}

// With the shapes, the run and the placement all dropped, the next place rebuilds everything from
// the empty paper.
void MarginPanel::forget() {
    valid_ = false;
    shapes_.clear();
    shapesFrom_.reset();
    placed_.reset();
    updateVisibility();
}

void MarginPanel::followHistory(int position) {
    position_ = position;
    updateVisibility();
}

// For a table made for snapshot 3, storing at position 3 or 2 removes it. Storing at 4 keeps it
// and moves the position to 4, so it stays visible.
void MarginPanel::pictureStored(int position) {
    // A new picture at or before the table's own replaced it.
    if (position <= snapshot_) {
        valid_ = false;
    }
    followHistory(position);
}

void MarginPanel::setWanted(bool wanted) {
    wanted_ = wanted;
    updateVisibility();
}

void MarginPanel::updateVisibility() {
    // Undoing to a position before the table's snapshot hides it, and redoing back shows it again;
    // raise keeps it above the canvas's other children.
    setVisible(valid_ && wanted_ && position_ >= snapshot_);
    if (isVisible()) {
        raise();
    }
}

}  // namespace floquist
