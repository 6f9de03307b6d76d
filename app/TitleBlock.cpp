/*
 * Builds the title block on the graph paper and the window that fills it in. TitleBlockFrame
 * creates four labels from kTexts at twip positions and draws the ruled box around them. It turns
 * a press or double click on itself or on a label into its activated signal, and swallows moves
 * and releases. TitleBlockEntry lays out four captioned fields whose object names match the
 * block's labels, and paste copies each field's text into the label of the same name.
 */
#include "app/TitleBlock.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "app/MainWindow.h"
#include "ui/Program.h"

namespace floquist {

namespace {

// One label of the block: its object name, starting text, left, top and width in twips, and
// whether it is bold; every label is 255 twips tall.
struct TitleText {
    const char* name;
    const char* text;
    double left, top, width;  // twips inside the block
    bool bold;
};

// Row 1 the title, row 2 the description, row 3 the name and the date side by side.
constexpr TitleText kTexts[] = {
    {"Title", "Title", 240, 360, 3375, true},
    {"Description", "Description", 240, 780, 3375, false},
    {"Name1", "Name", 240, 1140, 1575, false},
    {"Date1", "Date", 2040, 1140, 1575, false},
};

}  // namespace

TitleBlockFrame::TitleBlockFrame(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame2"));
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
    resize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    // Each label's object name is what label(), resetTexts and TitleBlockEntry::paste look it up
    // by.
    for (const TitleText& t : kTexts) {
        auto* label = new QLabel(QString::fromUtf8(t.text), this);
        label->setObjectName(QString::fromUtf8(t.name));
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setBold(t.bold);
        label->setFont(font);
        label->setGeometry(twipsToPixels(t.left), twipsToPixels(t.top), twipsToPixels(t.width),
                           twipsToPixels(255));
        // The frame filters each label's events, so a press on a text reaches eventFilter below
        // and emits activated just as a press on the bare frame does.
        label->installEventFilter(this);
    }
}

// Finds the child label by object name; a name outside kTexts gives null.
QLabel* TitleBlockFrame::label(const QString& name) const {
    return findChild<QLabel*>(name);
}

void TitleBlockFrame::resetTexts() {
    for (const TitleText& t : kTexts) {
        label(QString::fromUtf8(t.name))->setText(QString::fromUtf8(t.text));
    }
}

// The outer box spans 3600 by 1200 twips from (120, 240). Rules at 720 and 1080 twips split it
// into the three rows of kTexts, and a rule at 1920 twips divides the bottom row between the name
// at 240 and the date at 2040.
void TitleBlockFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto p = [](double twips) { return twipsToPixels(twips); };
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(QRect(QPoint(p(120), p(240)), QPoint(p(3720), p(1440))));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(p(120), p(720), p(3720), p(720));
    painter.drawLine(p(120), p(1080), p(3720), p(1080));
    painter.drawLine(p(1920), p(1080), p(1920), p(1440));
}

// A press or double click on the block or its texts opens the entry window. The rest of the
// gesture (move, release) stays here too: passed on to the canvas below, a release would end
// an annotation gesture there and draw its line.
bool TitleBlockFrame::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends the event here, so the label never handles it itself.
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            emit activated();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return true;
        default:
            return QFrame::eventFilter(watched, event);
    }
}

// Presses on the frame outside any label arrive here; accepting them keeps them from going on to
// the parent widget.
void TitleBlockFrame::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit activated();
}

void TitleBlockFrame::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit activated();
}

// Accepted so the release, like a move, goes no further than the block.
void TitleBlockFrame::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void TitleBlockFrame::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

// The design size and all positions are in twips; rows are 420 twips apart, with tops at 120, 540,
// 960 and 1380, and each caption sits 30 twips lower than its field.
TitleBlockEntry::TitleBlockEntry(Program& program, QWidget* owner)
    : ToolWindow(program, WindowId::TitleBlock, QStringLiteral("Title Block Entry"),
                 owner) {
    setPlacement(Placement::CentredOnOwner);
    setDesignSize(5415, 2460);
    const char* const names[] = {"Title", "Description", "Name1", "Date1"};
    const char* const captions[] = {"Title", "Description", "Name", "Date"};
    for (int i = 0; i < 4; ++i) {
        const double top = 120 + i * 420;
        addLabel(QStringLiteral("Label%1").arg(i + 1), QString::fromUtf8(captions[i]), 120,
                 top + 30, 1215);
        // Each field takes the object name of a block label, which is how paste pairs them.
        addField(QString::fromUtf8(names[i]), QString(), 1395, top, 3855);
    }
    auto* paste = addButton(QStringLiteral("Exit"), QStringLiteral("P&aste"), 2040, 1860, 1335);
    connect(paste, &QPushButton::clicked, this, &TitleBlockEntry::paste);
}

void TitleBlockEntry::paste() {
    // The block is reached through the program's main window, cast to MainWindow for titleBlock
    // and then to TitleBlockFrame for its labels.
    auto* block = qobject_cast<TitleBlockFrame*>(qobject_cast<MainWindow*>(&program().mainWindow())->titleBlock());
    for (const char* name : {"Title", "Description", "Name1", "Date1"}) {
        const QString n = QString::fromUtf8(name);
        block->label(n)->setText(qobject_cast<QLineEdit*>(control(n))->text());
    }
    hide();
    // The user goes on where the block is: on the main window.
    program().mainWindow().activateWindow();
}

}  // namespace floquist
