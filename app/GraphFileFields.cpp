/*
 * Carries a graph file's contents to and from the fields of the program's windows. findControls
 * looks up every control the file touches in the Supply, Demand, MultiDemand and TitleBlock
 * windows and on the main window's title block, and lists each one it cannot find. The three
 * functions that read or write fields stop before touching any control when that list is not
 * empty. collectData turns the controls into GraphFileData for a save, and applyData puts read
 * data back by clicking options the way a user would. The encoding of the file opened last is kept
 * as a property on the main window, which openGraphFields sets and saveGraphFields reads.
 */
#include "app/GraphFileFields.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <algorithm>
#include <array>
#include <filesystem>
#include <span>

#include "app/MainWindow.h"
#include "ui/Program.h"
#include "app/TitleBlock.h"
#include "ui/DoubleQuotes.h"
#include "ui/ToolWindow.h"
#include "graph/GraphFile.h"
#include "supplydemand/GraphFileCheck.h"

namespace floquist {

namespace {

// A word of the graph file and the option button that stands for it.
struct OptionWord {
    // The word is the text stored in the graph file; the control is the button's object name in
    // its window. The two can differ: the elevation group's "Subtract" is the button "ElSub".
    const char* word;
    const char* control;
};

// The order of each table matters: options() pushes buttons in this order, so buttons[i] stands
// for words[i], and chosenWord falls back to the first entry.
constexpr OptionWord kSupplyTypes[] = {
    {"DataPoints", "DataPoints"}, {"Fire", "Fire"}, {"Booster", "Booster"}};
constexpr OptionWord kPumpKinds[] = {{"Horizontal", "Horizontal"}, {"Vertical", "Vertical"}};
constexpr OptionWord kHoseOptions[] = {
    {"None", "HoseNone"}, {"250", "Hose250"}, {"500", "Hose500"}, {"Other", "HoseOther"}};
constexpr OptionWord kLossOptions[] = {{"Subtract", "Subtract"}, {"Add", "Add"}};
constexpr OptionWord kElevationOptions[] = {{"Subtract", "ElSub"}, {"Add", "ElAdd"}};

// The buttons of one option group, in the order of its words.
struct OptionGroup {
    // It stays parallel to words because options() pushes exactly one entry per word, a null one
    // included, so index i names the same option in both.
    std::span<const OptionWord> words;
    std::vector<QAbstractButton*> buttons;
};

// Every control the graph file reads or writes, found before any of them is touched.
struct GraphControls {
    OptionGroup supplyType{kSupplyTypes, {}};
    // The six supply rows are looked up as "gpm(0)" to "gpm(5)" and "psi(0)" to "psi(5)".
    std::array<QLineEdit*, 6> gpm{};
    std::array<QLineEdit*, 6> psi{};
    QLineEdit* PFlow = nullptr;
    QLineEdit* PPres = nullptr;
    OptionGroup pumpKind{kPumpKinds, {}};
    OptionGroup hoseOption{kHoseOptions, {}};
    QLineEdit* Hose = nullptr;
    OptionGroup lossOption{kLossOptions, {}};
    std::array<QLineEdit*, 3> Loss{};
    QLineEdit* TotalLoss = nullptr;
    OptionGroup elevationOption{kElevationOptions, {}};
    // This is the Supply window's own "Elev" field, kept apart from the Demand window's Elev
    // below.
    QLineEdit* SupplyElev = nullptr;

    QLineEdit* Den = nullptr;
    QLineEdit* Area = nullptr;
    QLineEdit* Flow = nullptr;
    QLineEdit* Pres = nullptr;
    QLineEdit* Elev = nullptr;
    QLineEdit* Gpm = nullptr;
    QLineEdit* Psi = nullptr;
    QLineEdit* Elev2 = nullptr;
    QAbstractButton* NA = nullptr;
    QAbstractButton* Bal = nullptr;
    QAbstractButton* Avg = nullptr;

    // The title block's labels on the paper and the fields of the title-block entry window.
    std::array<QLabel*, 4> titleLabels{};
    std::array<QLineEdit*, 4> titleFields{};

    // The ten rows of the MultiDemand window, with each column named "Description(i)", "Flow(i)"
    // and so on.
    std::array<QLineEdit*, 10> rowDescription{};
    std::array<QLineEdit*, 10> rowFlow{};
    std::array<QLineEdit*, 10> rowPres{};
    std::array<QLineEdit*, 10> rowElev{};
};

// The same order is used for the titles array in applyData and the four reads in collectData, so
// index 0 is always the title.
constexpr const char* kTitleNames[] = {"Title", "Description", "Name1", "Date1"};

// Looks controls up by window and name, noting every one that is missing.
class ControlFinder {
  public:
    explicit ControlFinder(MainWindow& graph) : graph_(graph) {}

    // A missing window or a control of another type both give null and record "Window.name". The
    // lookup never stops early, so a single message can name every missing control.
    template <class T>
    T* find(WindowId window, const QString& name) {
        ToolWindow* w = graph_.program().window(window);
        T* control = w ? qobject_cast<T*>(w->control(name)) : nullptr;
        if (!control) {
            missing_ << QStringLiteral("%1.%2").arg(windowName(window), name);
        }
        return control;
    }
    QLineEdit* field(WindowId window, const QString& name) {
        return find<QLineEdit>(window, name);
    }
    // For example, field(Supply, "gpm", 2) looks up the control "gpm(2)".
    QLineEdit* field(WindowId window, const char* name, std::size_t index) {
        return field(window, QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(index));
    }
    QAbstractButton* button(WindowId window, const char* name) {
        return find<QAbstractButton>(window, QString::fromUtf8(name));
    }
    // It pushes even a null button, so the buttons stay aligned with the words and a missing one
    // is still listed.
    void options(WindowId window, OptionGroup& group) {
        for (const OptionWord& w : group.words) {
            group.buttons.push_back(button(window, w.control));
        }
    }
    // Title labels live on the main window's title block, not in a tool window, so they are
    // recorded under "Graph.". If the title block is not a TitleBlockFrame, all four labels count
    // as missing.
    QLabel* titleLabel(const char* name) {
        auto* block = qobject_cast<TitleBlockFrame*>(graph_.titleBlock());
        QLabel* label = block ? block->label(QString::fromUtf8(name)) : nullptr;
        if (!label) {
            missing_ << QStringLiteral("Graph.%1").arg(QString::fromUtf8(name));
        }
        return label;
    }

    const QStringList& missing() const { return missing_; }

  private:
    MainWindow& graph_;
    QStringList missing_;
};

// Any returned pointer may be null; callers must check that *missing is empty before dereferencing
// any of them. `missing` must not be null.
GraphControls findControls(MainWindow& graph, QStringList* missing) {
    ControlFinder f(graph);
    GraphControls c;
    f.options(WindowId::Supply, c.supplyType);
    for (std::size_t i = 0; i < 6; ++i) {
        c.gpm[i] = f.field(WindowId::Supply, "gpm", i);
        c.psi[i] = f.field(WindowId::Supply, "psi", i);
    }
    c.PFlow = f.field(WindowId::Supply, QStringLiteral("PFlow"));
    c.PPres = f.field(WindowId::Supply, QStringLiteral("PPres"));
    f.options(WindowId::Supply, c.pumpKind);
    f.options(WindowId::Supply, c.hoseOption);
    c.Hose = f.field(WindowId::Supply, QStringLiteral("Hose"));
    f.options(WindowId::Supply, c.lossOption);
    for (std::size_t i = 0; i < 3; ++i) {
        c.Loss[i] = f.field(WindowId::Supply, "Loss", i);
    }
    c.TotalLoss = f.field(WindowId::Supply, QStringLiteral("TotalLoss"));
    f.options(WindowId::Supply, c.elevationOption);
    c.SupplyElev = f.field(WindowId::Supply, QStringLiteral("Elev"));

    c.Den = f.field(WindowId::Demand, QStringLiteral("Den"));
    c.Area = f.field(WindowId::Demand, QStringLiteral("Area"));
    c.Flow = f.field(WindowId::Demand, QStringLiteral("Flow"));
    c.Pres = f.field(WindowId::Demand, QStringLiteral("Pres"));
    c.Elev = f.field(WindowId::Demand, QStringLiteral("Elev"));
    c.Gpm = f.field(WindowId::Demand, QStringLiteral("Gpm"));
    c.Psi = f.field(WindowId::Demand, QStringLiteral("Psi"));
    c.Elev2 = f.field(WindowId::Demand, QStringLiteral("Elev2"));
    c.NA = f.button(WindowId::Demand, "NA");
    c.Bal = f.button(WindowId::Demand, "Bal");
    c.Avg = f.button(WindowId::Demand, "Avg");

    for (std::size_t i = 0; i < 4; ++i) {
        c.titleLabels[i] = f.titleLabel(kTitleNames[i]);
        c.titleFields[i] = f.field(WindowId::TitleBlock, QString::fromUtf8(kTitleNames[i]));
    }

    for (std::size_t i = 0; i < 10; ++i) {
        c.rowDescription[i] = f.field(WindowId::MultiDemand, "Description", i);
        c.rowFlow[i] = f.field(WindowId::MultiDemand, "Flow", i);
        c.rowPres[i] = f.field(WindowId::MultiDemand, "Pres", i);
        c.rowElev[i] = f.field(WindowId::MultiDemand, "Elev", i);
    }
    *missing = f.missing();
    return c;
}

// For example, if "Supply.gpm(3)" and "Graph.Title" are missing, they are joined as
// "Supply.gpm(3), Graph.Title".
QString missingMessage(const QStringList& missing) {
    return QStringLiteral("The graph file needs controls the program does not have: %1.")
        .arg(missing.join(QStringLiteral(", ")));
}

std::string toText(const QString& text) {
    return text.toStdString();
}

// The reader hands out UTF-8 (a file in the Windows-1252 code page is converted as it is read).
QString fromText(const std::string& text) {
    return QString::fromStdString(text);
}

// The word of the option chosen in a group (the first word when none is).
std::string chosenWord(const OptionGroup& group) {
    for (std::size_t i = 0; i < group.buttons.size(); ++i) {
        if (group.buttons[i]->isChecked()) {
            return group.words[i].word;
        }
    }
    return group.words.front().word;
}

// Chooses the option of a word as a user would (its click reactions run); a word that names
// no option leaves the group as it was.
void choose(const OptionGroup& group, const std::string& word) {
    // It uses click() rather than setChecked so the windows' click reactions run. A word matching
    // no option changes nothing, so the group keeps its current choice.
    for (std::size_t i = 0; i < group.buttons.size(); ++i) {
        if (word == group.words[i].word) {
            group.buttons[i]->click();
            return;
        }
    }
}

// Sets a check box as a user would: a click when its state changes.
void setChecked(QAbstractButton* box, bool checked) {
    // click() toggles a check box, so clicking only when the state differs gives the wanted state;
    // an unconditional click would flip a box that was already right.
    if (box->isChecked() != checked) {
        box->click();
    }
}

template <std::size_t N>
void collect(const std::array<QLineEdit*, N>& fields, std::array<std::string, N>& texts) {
    // N is taken from the array type, so the field and text arrays always have the same length.
    for (std::size_t i = 0; i < N; ++i) {
        texts[i] = toText(fields[i]->text());
    }
}

template <std::size_t N>
void fill(const std::array<QLineEdit*, N>& fields, const std::array<std::string, N>& texts) {
    for (std::size_t i = 0; i < N; ++i) {
        fields[i]->setText(fromText(texts[i]));
    }
}

// The unit system is stamped from the caller (the window's current units). The values are the
// texts as shown, not converted.
graph::GraphFileData collectData(const GraphControls& c, UnitSystem units) {
    graph::GraphFileData d;
    d.units = units;
    auto& s = d.supply;
    s.type = chosenWord(c.supplyType);
    collect(c.gpm, s.gpm);
    collect(c.psi, s.psi);
    s.PFlow = toText(c.PFlow->text());
    s.PPres = toText(c.PPres->text());
    s.pumpKind = chosenWord(c.pumpKind);
    s.hoseOption = chosenWord(c.hoseOption);
    s.Hose = toText(c.Hose->text());
    s.lossOption = chosenWord(c.lossOption);
    collect(c.Loss, s.Loss);
    s.TotalLoss = toText(c.TotalLoss->text());
    s.elevationOption = chosenWord(c.elevationOption);
    s.Elev = toText(c.SupplyElev->text());

    auto& m = d.demand;
    m.Den = toText(c.Den->text());
    m.Area = toText(c.Area->text());
    m.Flow = toText(c.Flow->text());
    m.Pres = toText(c.Pres->text());
    m.Elev = toText(c.Elev->text());
    m.Gpm = toText(c.Gpm->text());
    m.Psi = toText(c.Psi->text());
    m.Elev2 = toText(c.Elev2->text());
    m.NA = c.NA->isChecked();
    m.Bal = c.Bal->isChecked();
    m.Avg = c.Avg->isChecked();

    // The titles come from the labels on the paper, not from the title-block entry fields.
    d.title.Title = toText(c.titleLabels[0]->text());
    d.title.Description = toText(c.titleLabels[1]->text());
    d.title.Name1 = toText(c.titleLabels[2]->text());
    d.title.Date1 = toText(c.titleLabels[3]->text());

    collect(c.rowDescription, d.mdemand.Description);
    collect(c.rowFlow, d.mdemand.Flow);
    collect(c.rowPres, d.mdemand.Pres);
    collect(c.rowElev, d.mdemand.Elev);
    return d;
}

// Fills the fields in file order.
void applyData(const GraphControls& c, const graph::GraphFileData& d) {
    // Each option is chosen before the fields it governs are filled. A supply type's click that
    // clears or hides rows therefore runs before the gpm and psi values go in, so the file's
    // values are not wiped afterwards.
    const auto& s = d.supply;
    choose(c.supplyType, s.type);
    fill(c.gpm, s.gpm);
    fill(c.psi, s.psi);
    c.PFlow->setText(fromText(s.PFlow));
    c.PPres->setText(fromText(s.PPres));
    choose(c.pumpKind, s.pumpKind);
    choose(c.hoseOption, s.hoseOption);
    c.Hose->setText(fromText(s.Hose));
    choose(c.lossOption, s.lossOption);
    fill(c.Loss, s.Loss);
    c.TotalLoss->setText(fromText(s.TotalLoss));
    choose(c.elevationOption, s.elevationOption);
    c.SupplyElev->setText(fromText(s.Elev));

    const auto& m = d.demand;
    c.Den->setText(fromText(m.Den));
    c.Area->setText(fromText(m.Area));
    c.Flow->setText(fromText(m.Flow));
    c.Pres->setText(fromText(m.Pres));
    c.Elev->setText(fromText(m.Elev));
    c.Gpm->setText(fromText(m.Gpm));
    c.Psi->setText(fromText(m.Psi));
    c.Elev2->setText(fromText(m.Elev2));
    setChecked(c.NA, m.NA);
    setChecked(c.Bal, m.Bal);
    setChecked(c.Avg, m.Avg);

    // Both the paper labels and the entry window receive each text, so the two agree after an
    // open.
    const std::string* titles[] = {&d.title.Title, &d.title.Description, &d.title.Name1,
                                   &d.title.Date1};
    for (std::size_t i = 0; i < 4; ++i) {
        c.titleLabels[i]->setText(fromText(*titles[i]));
        c.titleFields[i]->setText(fromText(*titles[i]));
    }

    fill(c.rowDescription, d.mdemand.Description);
    fill(c.rowFlow, d.mdemand.Flow);
    fill(c.rowPres, d.mdemand.Pres);
    fill(c.rowElev, d.mdemand.Elev);
}

// The main window keeps the encoding of the graph file opened last, so that a save writes
// the file back as it was read; a graph that came from no file is saved as UTF-8.
constexpr const char* kEncodingProperty = "graphFileEncoding";

// Only the stored Windows-1252 value selects that encoding. A cleared property, or any other
// value, means UTF-8.
TextEncoding graphFileEncoding(const MainWindow& graph) {
    return graph.property(kEncodingProperty).toInt() ==
                   static_cast<int>(TextEncoding::Windows1252)
               ? TextEncoding::Windows1252
               : TextEncoding::Utf8;
}

}  // namespace

// The list comes back empty both when no text holds a quote and when a control is missing, so the
// caller cannot tell these cases apart.
QStringList graphTextsWithDoubleQuotes(MainWindow& graph) {
    QStringList missing;
    const GraphControls c = findControls(graph, &missing);
    QStringList texts;
    if (!missing.isEmpty()) {
        return texts;
    }
    for (const QLabel* label : c.titleLabels) {
        if (label->text().contains('"')) {
            texts << label->text();
        }
    }
    for (const QLineEdit* field : c.rowDescription) {
        if (field->text().contains('"')) {
            texts << field->text();
        }
    }
    return texts;
}

// The apostrophe replacement changes only the collected copy of the texts, so the fields on screen
// keep their double quotes.
std::optional<QString> saveGraphFields(MainWindow& graph, const QString& path, bool apostrophes) {
    QStringList missing;
    const GraphControls controls = findControls(graph, &missing);
    if (!missing.isEmpty()) {
        return missingMessage(missing);
    }
    graph::GraphFileData data = collectData(controls, graph.units());
    data.encoding = graphFileEncoding(graph);
    if (apostrophes) {
        for (std::string* text : {&data.title.Title, &data.title.Description, &data.title.Name1,
                                  &data.title.Date1}) {
            *text = apostrophesForDoubleQuotes(*text);
        }
        for (std::string& text : data.mdemand.Description) {
            text = apostrophesForDoubleQuotes(text);
        }
    }
    // A failure from saveGraphFile is handed back to the caller as the message text.
    if (std::optional<std::string> error =
            graph::saveGraphFile(data, std::filesystem::path(path.toStdString()))) {
        return QString::fromStdString(*error);
    }
    return std::nullopt;
}

// The file is converted into the window's current units. Because applyData runs only after a
// successful read, a read error leaves every field as it was.
std::optional<QString> openGraphFields(MainWindow& graph, const QString& path,
                                       std::vector<FileFieldProblem>* problems,
                                       UnitSystem* fileUnits) {
    QStringList missing;
    const GraphControls controls = findControls(graph, &missing);
    if (!missing.isEmpty()) {
        return missingMessage(missing);
    }
    const graph::GraphFileRead read =
        graph::readGraphFile(std::filesystem::path(path.toStdString()), graph.units());
    if (!read.ok()) {
        return QStringLiteral(
                   "The graph file \"%1\" could not be read, so nothing was changed.\n\n%2")
            .arg(path, QString::fromStdString(*read.error));
    }
    applyData(controls, read.data);
    // The encoding is stored after the fields are filled so that the next save writes the file
    // back in the encoding it was read in.
    graph.setProperty(kEncodingProperty, static_cast<int>(read.data.encoding));
    // Problems are judged on asSaved in the file's own units, not on the converted values now in
    // the fields.
    if (problems) {
        *problems = data::graphFileProblems(read.asSaved, read.fileUnits);
    }
    if (fileUnits) {
        *fileUnits = read.fileUnits;
    }
    return std::nullopt;
}

// An empty QVariant clears the property, and graphFileEncoding then reports UTF-8.
void forgetGraphFileEncoding(MainWindow& graph) {
    graph.setProperty(kEncodingProperty, QVariant());
}

// Problems are grouped by window title in first-seen order. For example, problems titled A, B, A
// give two messages: A holding two descriptions, then B.
std::vector<FileProblemMessage> fileProblemMessages(const QString& path,
                                                    const std::vector<FileFieldProblem>& problems,
                                                    std::optional<UnitSystem> fileUnits) {
    std::vector<FileProblemMessage> messages;
    for (const FileFieldProblem& problem : problems) {
        const QString title = QString::fromUtf8(problem.title.data(),
                                                static_cast<qsizetype>(problem.title.size()));
        auto message = std::find_if(messages.begin(), messages.end(),
                                    [&](const FileProblemMessage& m) { return m.title == title; });
        if (message == messages.end()) {
            messages.push_back({title, {}});
            message = messages.end() - 1;
        }
        // Each problem is described on its own, as a one-element span, and its text is appended to
        // its window's message.
        message->text += QString::fromStdString(describeFileProblems({&problem, 1}));
    }
    // Once grouping is done, each message is wrapped with the file path, an optional note on the
    // file's unit system, and a closing line saying the file was opened for mending.
    for (FileProblemMessage& message : messages) {
        QString text = QStringLiteral("The file \"%1\" holds values that are refused:\n\n").arg(path) +
                       message.text;
        if (fileUnits) {
            text += QStringLiteral("\nThe values are as the file states them, in %1 units.")
                        .arg(*fileUnits == UnitSystem::English ? QStringLiteral("English")
                                                               : QStringLiteral("International"));
        }
        text += QStringLiteral("\nThe file was opened so that they can be mended.");
        message.text = text;
    }
    return messages;
}

}  // namespace floquist
