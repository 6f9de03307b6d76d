#pragma once

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

#include <gtest/gtest.h>

#include "app/Driver.h"
#include "app/MainWindow.h"
#include "ui/Program.h"
#include "ui/ScriptedPlatform.h"
#include "ui/ToolWindow.h"
#include "app/Windows.h"

QT_BEGIN_NAMESPACE
// Test failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace floquist {

// Steps of a script, as `floquist drive` takes them.
inline QJsonObject setStep(const QString& control, const QString& text) {
    return {{"set", control}, {"text", text}};
}
inline QJsonObject clickStep(const QString& control) {
    return {{"click", control}};
}
inline QJsonObject menuStep(const QString& item) {
    return {{"menu", item}};
}
inline QJsonObject answerStep(const QString& reply) {
    return {{"answer", reply}};
}
inline QJsonObject keyStep(const QString& keys) {
    return {{"key", keys}};
}

// The whole program on the scripted platform, started in a fresh temporary folder (which
// holds Default.ini and any files a test writes) on a 1920 x 1040 work area.
class ProgramFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        start();
    }

    void TearDown() override {
        driver_.reset();
        graph_.reset();
        QDir::setCurrent(previous_);
    }

    // Starts (or restarts) the program, as the start-up sequence does.
    void start() {
        driver_.reset();
        graph_.reset();
        platform_ = std::make_unique<ScriptedPlatform>();
        program_ = std::make_unique<Program>(*platform_);
        graph_ = std::make_unique<MainWindow>(*program_);
        createToolWindows(*program_, graph_.get());
        graph_->setWorkAreaOverride(QSize(1920, 1040));
        graph_->show();
        graph_->startUp();
        driver_ = std::make_unique<Driver>(*program_, *graph_, *platform_);
    }

    // Runs steps given as a JSON array text: R"([{"menu": "mnuSupply"}])".
    void run(const char* stepsJson) {
        const QJsonArray steps = QJsonDocument::fromJson(stepsJson).array();
        ASSERT_FALSE(steps.isEmpty()) << "no steps in " << stepsJson;
        for (int i = 0; i < steps.size(); ++i) {
            const QString error = driver_->runStep(steps[i].toObject(), i);
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        }
    }

    // Runs the steps of a list.
    void steps(const QJsonArray& list) {
        run(QJsonDocument(list).toJson(QJsonDocument::Compact).constData());
    }

    // The state as `floquist drive` prints it.
    QJsonObject state() const { return driver_->state(); }
    // The state of a window, of "Window.control", and the graph values, as drive prints them.
    QJsonObject windowState(const QString& name) const {
        return state().value(QLatin1String("windows")).toObject().value(name).toObject();
    }
    QJsonObject controlState(const QString& qualified) const {
        const QStringList parts = qualified.split('.');
        return windowState(parts[0])
            .value(QLatin1String("controls"))
            .toObject()
            .value(parts.value(1))
            .toObject();
    }
    QJsonObject graphState() const { return state().value(QLatin1String("graph")).toObject(); }
    QJsonArray drawn() const { return state().value(QLatin1String("drawn")).toArray(); }
    // The text or caption of "Window.control".
    QString text(const QString& qualified) const {
        return controlState(qualified).value(QLatin1String("text")).toString();
    }
    bool visible(const QString& qualified) const {
        return qualified.contains('.')
                   ? controlState(qualified).value(QLatin1String("visible")).toBool()
                   : windowState(qualified).value(QLatin1String("visible")).toBool();
    }
    QString filePath(const QString& name) const { return folder_.filePath(name); }

    ScriptedPlatform& platform() { return *platform_; }
    Driver& driver() { return *driver_; }
    Program& program() { return *program_; }
    MainWindow& graph() { return *graph_; }

  private:
    QTemporaryDir folder_;
    QString previous_;
    std::unique_ptr<ScriptedPlatform> platform_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<MainWindow> graph_;
    std::unique_ptr<Driver> driver_;
};

}  // namespace floquist
