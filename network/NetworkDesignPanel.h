#pragma once

#include <QGroupBox>
#include <QTableWidget>
#include <array>
#include <string>
#include <vector>

#include "network/DesignArea.h"
#include "network/NetworkCells.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace floquist {

// The candidates' table: its shown row can also be set by its text (the row's number from 1),
// so that a script chooses a candidate as a user does.
class CandidateTable : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(QString shownRow READ shownRow WRITE setShownRow USER true)
  public:
    using QTableWidget::QTableWidget;
    QString shownRow() const { return QString::number(currentRow() + 1); }
    void setShownRow(const QString& row) { setCurrentCell(row.toInt() - 1, 0); }
};

// The network window's design criteria: the occupancy hazard picker (density and area from
// the hazard table, a dry system's area 30 % larger; typed values stay free), the hose
// allowance, the safety margin, the direction of the branch lines and the search for the
// most demanding area; and the table of the search's most demanding candidates, whose rows
// show a candidate on the drawing.
class NetworkDesignPanel : public QGroupBox {
    Q_OBJECT
  public:
    explicit NetworkDesignPanel(QWidget* parent);

    // The criteria's texts into the window's settings, and back.
    void readInto(network::SettingTexts& settings) const;
    void show(const network::SettingTexts& settings);
    // The criteria's numbers of `settings` converted for a unit switch (a switch back restores
    // what was typed).
    void switchUnits(network::SettingTexts& settings, UnitSystem from, UnitSystem to);
    // Fills density and area from the hazard table (index into kHazardCriteria).
    void pickHazard(int hazard);

    // The candidates' table (shown by the window on a tab of its own).
    CandidateTable& candidatesTable() const { return *candidates_; }
    // Lists the search's ranked candidates; with heads set by hand, that area comes first.
    void showSearch(const network::DesignAreaSearch& search, const network::Network& network);
    void clearSearch();

  signals:
    void edited();
    // A row of the candidates' table was chosen: its candidate.
    void candidateChosen(const network::DesignCandidate& candidate);

  private:
    void fillFromHazard();
    void setUnitCaptions(UnitSystem units);

    QComboBox* hazard_ = nullptr;
    QCheckBox* dry_ = nullptr;
    QLineEdit* density_ = nullptr;
    QLineEdit* area_ = nullptr;
    QLineEdit* hose_ = nullptr;
    QLineEdit* margin_ = nullptr;
    QComboBox* branches_ = nullptr;
    QCheckBox* search_ = nullptr;
    CandidateTable* candidates_ = nullptr;
    std::vector<network::DesignCandidate> listed_;  // by table row
    UnitSystem units_ = UnitSystem::English;
    bool settingUp_ = false;
    // Density, area, hose, safety margin: the text before the last unit switch while not
    // edited since.
    std::array<std::string, 4> typed_;
};

}  // namespace floquist
