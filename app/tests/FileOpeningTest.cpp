/*
 * Tests how the program opens a data file passed to it. openFileInProgram picks a window by the
 * file's extension. Graph and pump rating files go to their own windows. Calculator files go
 * through the Demand window's button and then the calculator's own Open. The fixture's scripted
 * platform records every open dialog and message box with its reply. openAnswers and messages read
 * that record, so each test can check which path answered which dialog, and which titled message
 * appeared. The argument parsing and extension lookup are plain functions, tested without the
 * fixture.
 */
#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <string>
#include <vector>

#include "app/FileOpening.h"
#include "app/tests/ProgramFixture.h"

namespace floquist {
namespace {

// A pump rating file in English units: rated speed 1750 rpm, every reading 0.
QByteArray pumpFileBytes() {
    // Lines end in CR LF and text values are quoted. The header holds the units word, the rated
    // speed and two further numbers, followed by three quoted strings.
    QByteArray bytes = "\"English\"\r\n1750\r\n6.065\r\n4.026\r\n\"A\"\r\n\"B\"\r\n\"C\"\r\n";
    // Three blocks, each of 36 numbers followed by 6 empty quoted notes, so the file has 7 + 3 ×
    // 42 = 133 lines.
    for (int test = 0; test < 3; ++test) {
        for (int number = 0; number < 36; ++number) {
            bytes += "0\r\n";
        }
        for (int note = 0; note < 6; ++note) {
            bytes += "\"\"\r\n";
        }
    }
    return bytes;
}

class FileOpeningTest : public ProgramFixture {
  protected:
    // The QFile closes when the function returns, so the bytes are on disk before the caller opens
    // the returned path. EXPECT is used instead of ASSERT because the helper must return a value.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // The open dialogs asked, with the path each was answered with.
    QStringList openAnswers() const {
        QStringList answers;
        // The const_cast lets these const helpers call platform() through a non-const this.
        for (const auto& q : const_cast<FileOpeningTest*>(this)->platform().questions()) {
            if (q.kind == QLatin1String("open")) {
                answers << q.reply;
            }
        }
        return answers;
    }
    QStringList messages() const {
        QStringList texts;
        for (const auto& q : const_cast<FileOpeningTest*>(this)->platform().questions()) {
            if (q.kind == QLatin1String("message")) {
                // Title and text are joined with ": " so that tests can check a message's title as
                // a prefix.
                texts << q.title + ": " + q.text;
            }
        }
        return texts;
    }
};

TEST_F(FileOpeningTest, GraphFileOpensOnTheMainWindowAsItsOpenDoes) {
    const QString path = QStringLiteral(FLOQUIST_TEST_FIXTURES "/plant.grf");
    openFileInProgram(graph(), path);
    EXPECT_EQ(openAnswers(), QStringList{QFileInfo(path).absoluteFilePath()});
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(text("Supply.psi(0)"), "80.00");
    EXPECT_TRUE(graph().windowTitle().endsWith(" - " + QFileInfo(path).absoluteFilePath()));
}

TEST_F(FileOpeningTest, PumpFileOpensInThePumpRatingWindow) {
    const QString path = writeFile("tests.PMP", pumpFileBytes());
    openFileInProgram(graph(), path);
    EXPECT_EQ(openAnswers(), QStringList{path});
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_TRUE(visible("MPump"));
    EXPECT_EQ(text("MPump.RatedRPM"), "1750");
}

// A file the window cannot read gets that window's own message, changes nothing and leaves
// the program running.
struct UnreadableCase {
    const char* name;
    QByteArray bytes;  // empty: the file does not exist
    const char* title;
    const char* untouchedField;
};

class UnreadableFileTest : public FileOpeningTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFileTest, GetsTheWindowsMessageAndChangesNothing) {
    const UnreadableCase& c = GetParam();
    // A case with no bytes names a file in the fixture's folder that is never written.
    const QString path =
        c.bytes.isEmpty() ? filePath(QString::fromUtf8(c.name)) : writeFile(c.name, c.bytes);
    const QString before = text(QString::fromUtf8(c.untouchedField));
    openFileInProgram(graph(), path);
    // Exactly one message is expected: the window's own error, with no second message from the
    // program.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().startsWith(QString::fromUtf8(c.title) + ": "))
        << messages().front().toStdString();
    EXPECT_EQ(text(QString::fromUtf8(c.untouchedField)), before);
    // The graph window still showing is what shows the program kept running after the failure.
    EXPECT_TRUE(graph().isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileTest,
    ::testing::Values(UnreadableCase{"missing.grf", {}, "Graph File Error", "Supply.psi(0)"},
                      UnreadableCase{"short.grf", "\"English\"\r\n\"Fire\"\r\n", "Graph File Error",
                                     "Supply.psi(0)"},
                      UnreadableCase{"broken.pmp", "\"English\"\r\nfast\r\n", "Pump Rating Error",
                                     "MPump.RatedRPM"}),
    [](const auto& param) { return std::to_string(param.index); });

// The calculators' files go through the Demand window's button and then the calculator's own
// Open, which reads the file into its fields.
TEST_F(FileOpeningTest, CalculatorFilesOpenThroughTheDemandWindowsButtons) {
    const struct {
        const char* file;
        const char* window;
        const char* field;
        const char* text;
    } cases[] = {
        {FLOQUIST_SOURCE_DIR "/headcalc/tests/data/example.hbh", "Head", "P(0)", "7.00"},
        {FLOQUIST_SOURCE_DIR "/tree/tests/data/example.tre", "TreeCalc", "Den", "0.12"},
        {FLOQUIST_SOURCE_DIR "/grid/tests/data/largest.grd", "GridCalc", "Den", "0.16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ToolWindow* calculator = program().window(QString::fromUtf8(c.window));
        ASSERT_NE(calculator, nullptr);
        const QString path = QString::fromUtf8(c.file);
        // The record of questions grows across iterations, so the count taken before each open
        // lets the test require exactly one new open dialog, answered with this file's path.
        const qsizetype asked = openAnswers().size();
        openFileInProgram(graph(), path);
        ASSERT_EQ(openAnswers().size(), asked + 1);
        EXPECT_EQ(openAnswers().back(), path);
        EXPECT_TRUE(calculator->isVisible());
        EXPECT_EQ(text(QStringLiteral("%1.%2").arg(c.window, c.field)), c.text);
        EXPECT_TRUE(messages().isEmpty());
        // Closing the calculator before the next file means each isVisible check concerns only the
        // window just opened.
        calculator->exitCommand();
    }
}

// A calculator file holding a value its window's field check refuses opens all the same, so
// that it can be mended, and one message lists the field, its value and the check's message.
TEST_F(FileOpeningTest, CalculatorFilesWithRefusedValuesOpenAndListThem) {
    const struct {
        const char* file;
        int line;
        const char* text;
        const char* window;
        const char* field;
        const char* shown;
        const char* problem;
    } cases[] = {
        {"/headcalc/tests/data/example.hbh", 45, "130", "Head", "K(1)", "130.0",
         "Head by Head Worksheet Error: The file \"%1\" holds values that are refused:\n\n"
         "K(1) 130.0: Kfactor must be a positive number less than 125\n"},
        {"/tree/tests/data/example.tre", 59, "99999999999", "TreeCalc", "txtFeedLength(0)",
         "99999999999.00",
         "Tree Calculator Error: The file \"%1\" holds values that are refused:\n\n"
         "txtFeedLength(0) 99999999999.00: Feed Length must be greater than zero and less than "
         "2000 ft.\n"},
        {"/grid/tests/data/largest.grd", 26, "99999999999", "GridCalc", "txtFeedLength(0)",
         "99999999999.00",
         "Grid Calculator Error: The file \"%1\" holds values that are refused:\n\n"
         "txtFeedLength(0) 99999999999.00: Feed Length must be greater than zero and less than "
         "2000 ft.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QFile source(QStringLiteral(FLOQUIST_SOURCE_DIR) + QString::fromUtf8(c.file));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = source.readAll().split('\n');
        lines[c.line - 1] = QByteArray(c.text) + "\r";
        const QString path =
            writeFile(QStringLiteral("refused-") + QFileInfo(source.fileName()).fileName(), lines.join('\n'));
        const qsizetype shown = messages().size();
        openFileInProgram(graph(), path);
        ASSERT_EQ(messages().size(), shown + 1);
        // The expected text is the case's problem with %1 set to the absolute path, followed by
        // one closing sentence. The field then shows the refused value in its own format, for
        // example "130" as "130.0".
        EXPECT_EQ(messages().back(),
                  QString::fromUtf8(c.problem).arg(QFileInfo(path).absoluteFilePath()) +
                      "\nThe file was opened so that they can be mended.");
        EXPECT_EQ(text(QStringLiteral("%1.%2").arg(c.window, c.field)), c.shown);
        program().window(QString::fromUtf8(c.window))->exitCommand();
    }
}

// An unknown extension gets a message titled "Open" that lists the file types the program does
// open, and no open dialog is asked.
TEST_F(FileOpeningTest, UnknownTypeNamesTheTypesTheProgramOpens) {
    openFileInProgram(graph(), writeFile("notes.txt", "text"));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().startsWith("Open: "));
    EXPECT_TRUE(messages().front().contains("graph files (*.grf)"));
    EXPECT_TRUE(openAnswers().isEmpty());
}

// The first argument is the program name. After "--" every argument is a file, even a second "--".
// An unknown option such as --bogus gives an error, and then the file list is not checked. A lone
// "-" counts as a file.
TEST(FilesToOpen, ArgumentsAreFilesUntilAnUnknownOption) {
    const struct {
        std::vector<std::string> args;
        QStringList files;
        bool error;
    } cases[] = {
        {{"floquist"}, {}, false},
        {{"floquist", "a.grf", "b.pmp"}, {"a.grf", "b.pmp"}, false},
        {{"floquist", "--", "-odd.grf", "--"}, {"-odd.grf", "--"}, false},
        {{"floquist", "a.grf", "--bogus"}, {}, true},
        {{"floquist", "-"}, {"-"}, false},
    };
    for (const auto& c : cases) {
        const FilesToOpen result = filesToOpen(c.args);
        // The last argument is printed to identify which case failed.
        EXPECT_EQ(!result.error.isEmpty(), c.error) << c.args.back();
        if (!c.error) {
            EXPECT_EQ(result.files, c.files) << c.args.back();
        }
    }
}

// The extension is compared without regard to case, and only the last one counts: "x.grf.bak" has
// no known type, and neither does a bare "grf" with no dot.
TEST(DataFileType, ByExtensionInAnyCase) {
    EXPECT_EQ(dataFileTypeOf("a/b/plant.GRF"), DataFileType::Graph);
    EXPECT_EQ(dataFileTypeOf("x.pmp"), DataFileType::PumpRating);
    EXPECT_EQ(dataFileTypeOf("x.Hbh"), DataFileType::Worksheet);
    EXPECT_EQ(dataFileTypeOf("x.tre"), DataFileType::Tree);
    EXPECT_EQ(dataFileTypeOf("x.grd"), DataFileType::Grid);
    EXPECT_EQ(dataFileTypeOf("x.grf.bak"), std::nullopt);
    EXPECT_EQ(dataFileTypeOf("grf"), std::nullopt);
}

}  // namespace
}  // namespace floquist
