// Every window that keeps a file saves the same way: the fields checked, the name asked, the
// whole file written or nothing, and the new name taken only once the file is written. After a
// failed save the message says what is left, and the window keeps its earlier file name.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "app/tests/ProgramFixture.h"

namespace floquist {
namespace {

struct SavingWindow {
    const char* name;     // the window, as cases are named
    const char* opening;  // steps that show the window with work that can be saved
    const char* save;     // the step of its Save
    const char* caption;  // the window whose caption names the file
    const char* file;     // a file name of its kind
};

const SavingWindow kSavingWindows[] = {
    {"graph", R"([{"menu": "mnuSupply"}])", R"({"key": "F3"})", "Graph", "plant.grf"},
    {"pump", R"([{"menu": "mnuMPump"}])", R"({"click": "MPump.Save"})", "MPump", "rating.pmp"},
    {"worksheet", R"([{"menu": "mnuDemand"}, {"click": "Demand.cmdHead"}])",
     R"({"click": "Head.Save"})", "Head", "design.hbh"},
    {"tree", R"([{"menu": "mnuDemand"}, {"click": "Demand.Tree"}])",
     R"({"click": "TreeCalc.cmdSave"})", "TreeCalc", "design.tre"},
    {"grid", R"([{"menu": "mnuDemand"}, {"click": "Demand.Grid"}])",
     R"({"click": "GridCalc.cmdSave"})", "GridCalc", "design.grd"},
    {"network",
     R"([{"menu": "mnuNetwork"},
         {"set": "Network.Nodes.0.0", "text": "S"}, {"set": "Network.Nodes.0.4", "text": "source"},
         {"set": "Network.Nodes.1.0", "text": "H1"}, {"set": "Network.Nodes.1.1", "text": "10"},
         {"set": "Network.Nodes.1.4", "text": "sprinkler"},
         {"set": "Network.Nodes.1.5", "text": "5.6"}, {"set": "Network.Nodes.1.6", "text": "7"},
         {"set": "Network.Pipes.0.0", "text": "P1"}, {"set": "Network.Pipes.0.1", "text": "S"},
         {"set": "Network.Pipes.0.2", "text": "H1"}, {"set": "Network.Pipes.0.3", "text": "1.049"},
         {"set": "Network.Pipes.0.4", "text": "20"}])",
     R"({"click": "Network.Save"})", "Network", "design.net"},
};

class FileSave : public ProgramFixture, public testing::WithParamInterface<SavingWindow> {
  protected:
    // Answers the save dialog with `path` and runs the window's Save.
    void saveAs(const QString& path) {
        steps({answerStep(path), QJsonDocument::fromJson(GetParam().save).object()});
    }
    QString caption() const {
        return windowState(QString::fromUtf8(GetParam().caption))["caption"].toString();
    }
    // The message boxes shown (not the dialogs), in order.
    QStringList messages() const {
        QStringList shown;
        for (const QJsonValue& question : state()["messages"].toArray()) {
            if (question["kind"].toString() == QLatin1String("message")) {
                shown << question["text"].toString();
            }
        }
        return shown;
    }
    QString lastMessage() const { return messages().isEmpty() ? QString() : messages().last(); }
    int messageCount() const { return static_cast<int>(messages().size()); }
};

TEST_P(FileSave, WritesTheFileAndThenTakesItsName) {
    run(GetParam().opening);
    const QString path = filePath(QString::fromUtf8(GetParam().file));
    saveAs(path);
    EXPECT_EQ(messageCount(), 0) << lastMessage().toStdString();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" - ") + path)) << caption().toStdString();
}

TEST_P(FileSave, AFailedSaveOfANewNameSaysNothingWasSavedAndKeepsTheName) {
    run(GetParam().opening);
    const QString kept = filePath(QString::fromUtf8(GetParam().file));
    saveAs(kept);
    const QString missing = filePath(QStringLiteral("no-such-folder/") + GetParam().file);
    saveAs(missing);
    ASSERT_EQ(messageCount(), 1);
    EXPECT_TRUE(lastMessage().endsWith(QStringLiteral("\n\nNothing was saved.")))
        << lastMessage().toStdString();
    EXPECT_FALSE(lastMessage().contains(QStringLiteral("unchanged")));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" - ") + kept)) << caption().toStdString();
}

// A file that cannot be replaced: made immutable, which binds the superuser too; the test is
// skipped where the file system or the user cannot set that flag.
class UnchangeableFile {
  public:
    explicit UnchangeableFile(const QString& path) : path_(QFile::encodeName(path)) {
        set(true);
    }
    ~UnchangeableFile() { set(false); }
    UnchangeableFile(const UnchangeableFile&) = delete;
    UnchangeableFile& operator=(const UnchangeableFile&) = delete;
    bool made() const { return made_; }

  private:
    void set(bool on) {
        const int fd = ::open(path_.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            made_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0 && on;
        }
        ::close(fd);
    }
    QByteArray path_;
    bool made_ = false;
};

TEST_P(FileSave, AFailedSaveOverAFileSaysTheFileIsUnchanged) {
    run(GetParam().opening);
    const QString earlierPath = filePath(QString::fromUtf8(GetParam().file));
    {
        QFile earlier(earlierPath);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    const UnchangeableFile unchangeable(earlierPath);
    if (!unchangeable.made()) {
        GTEST_SKIP() << "this file system or user cannot make a file immutable";
    }
    saveAs(earlierPath);
    ASSERT_EQ(messageCount(), 1);
    EXPECT_TRUE(lastMessage().endsWith(
        QStringLiteral("\n\nNothing was saved; the file \"%1\" is unchanged.").arg(earlierPath)))
        << lastMessage().toStdString();
    QFile earlier(earlierPath);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");
    EXPECT_FALSE(caption().contains(earlierPath));
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, FileSave, testing::ValuesIn(kSavingWindows),
                         [](const testing::TestParamInfo<SavingWindow>& param) {
                             return std::string(param.param.name);
                         });

// The worksheet's report names the file last written: after a save that failed, Print still
// names the earlier file, never the name the failed save was given.
using WorksheetSave = ProgramFixture;

TEST_F(WorksheetSave, TheReportNamesTheFileLastWrittenAfterAFailedSave) {
    steps({menuStep("mnuDemand"), clickStep("Demand.cmdHead"),
           answerStep(filePath("design-A.hbh")), clickStep("Head.Save"),
           answerStep(filePath("no-such-folder/design-B.hbh")), clickStep("Head.Save"),
           answerStep(filePath("report.pdf")), clickStep("Head.Print")});
    ASSERT_TRUE(QFile::exists(filePath("report.pdf")));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {filePath("report.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    ASSERT_EQ(pdftotext.exitCode(), 0);
    const QString report = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(report.contains(QStringLiteral("FILE TITLE: design-A.hbh")))
        << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("design-B")));
}

}  // namespace
}  // namespace floquist
