/*
 * Keeps a constant table of the captions that carry a unit, one row per window and control, with
 * the English and International text, and offers two lookups over it. applyUnitCaptions finds the
 * window through the Program and writes the text of each of that window's rows through
 * ToolWindow::setCaption, which skips control names the window does not have. unitCaption returns
 * the text of a single row and needs no window at all. Both scan the whole table in order,
 * comparing names as exact, case-sensitive text. The table is the only state and never changes, so
 * the two functions may be called in any order.
 */
#include "ui/UnitCaptions.h"

#include "ui/Program.h"
#include "ui/ToolWindow.h"

namespace floquist {

namespace {

// One row of the table: the window's name, the control's name and its caption in each unit system.
// All the texts are plain ASCII, so comparing them as QLatin1String and converting them with
// fromUtf8 give the same characters.
struct CaptionRow {
    const char* window;
    const char* control;
    const char* english;
    const char* international;
};

// Every caption that carries a unit, in English and International units. The captions are the
// program's state: a window whose indicator caption differs by one character reads as
// International, so these texts must stay exactly as they are.
constexpr CaptionRow kCaptions[] = {
    {"Demand", "Denlabel", "Density (gpm/sq. ft.)", "Density (mm/sq. m)"},
    {"Demand", "Arealabel", "Area (sq. ft.)", "Area (sq. m)"},
    {"Demand", "Label3", "Flow (gpm)", "Flow (lpm)"},
    {"Demand", "Label4", "Pressure (psi)", "Pressure (bar)"},
    {"Demand", "Label5", "Elevation (ft.)", "Elevation (m)"},
    {"MDemand", "Flowlabel", "Flow (gpm)", "Flow (lpm)"},
    {"MDemand", "Preslabel", "Pressure (psi)", "Pressure (bar)"},
    {"MDemand", "Elevlabel", "Elevation (ft)", "Elevation (m)"},
    {"Supply", "Label2", "Flow (gpm)", "Flow (lpm)"},
    {"Supply", "Label4", "Flow (gpm)", "Flow (lpm)"},
    {"Supply", "Label3", "Pres (psi)", "Pres (bar)"},
    {"Supply", "Label5", "Pres (psi)", "Pres (bar)"},
    {"Supply", "Frame7", "Hose (gpm)", "Hose (lpm)"},
    {"Supply", "Hose250", "250", "950"},
    {"Supply", "Hose500", "500", "1,900"},
    {"Supply", "Frame1", "Loss (psi @ 1,000 gpm)", "Loss (bar @ 3,785 lpm)"},
    {"Supply", "Frame2", "Elevation (ft.)", "Elevation (m)"},
    {"Friction", "Label6", "Flow(gpm)", "Flow(lpm)"},
    {"Friction", "Label8", "Dia (in.)", "Dia (mm)"},
    {"Friction", "Label9", "Len (ft.)", "Len (m)"},
    {"Friction", "Label10", "Tot Len (ft.)", "Tot Len (m)"},
    {"Friction", "Label3", "Loss (psi)", "Loss (bar)"},
    {"Friction", "Label2", "Total Loss (psi)", "Total Loss (bar)"},
    {"Discharge", "Label2", "Pitot (psi)", "Pitot (bar)"},
    {"Discharge", "Label1", "Orifice (in.)", "Orifice (mm)"},
    {"Discharge", "Label4", "Flow (gpm)", "Flow (lpm)"},
    {"Gradient", "Label4", "Flow (gpm)", "Flow (lpm)"},
    {"Gradient", "Label2", "Static (psi)", "Static (bar)"},
    {"Gradient", "Label3", "Resid (psi)", "Resid (bar)"},
    {"Gradient", "Label5", "Loss (psi)", "Loss (bar)"},
    {"MPump", "Label1", "Flow (gpm)", "Flow (lpm)"},
    {"MPump", "Label4", "Flow (gpm)", "Flow (lpm)"},
    {"MPump", "Label12", "Flow (gpm)", "Flow (lpm)"},
    {"MPump", "Label9", "Flow (gpm)", "Flow (lpm)"},
    {"MPump", "Label17", "Flow (gpm)", "Flow (lpm)"},
    {"MPump", "Label14", "Flow (gpm)", "Flow (lpm)"},
    {"MPump", "Label2", "Suc (psi)", "Suc (bar)"},
    {"MPump", "Label11", "Suc (psi)", "Suc (bar)"},
    {"MPump", "Label16", "Suc (psi)", "Suc (bar)"},
    {"MPump", "Label23", "Dis (psi)", "Dis (bar)"},
    {"MPump", "Label24", "Dis (psi)", "Dis (bar)"},
    {"MPump", "Label25", "Dis (psi)", "Dis (bar)"},
    {"MPump", "Label5", "Pres (psi)", "Pres (bar)"},
    {"MPump", "Label8", "Pres (psi)", "Pres (bar)"},
    {"MPump", "Label13", "Pres (psi)", "Pres (bar)"},
    {"TreeCalc", "Label46", "Density (gpm/sq. ft.)", "Density (mm/sq. m)"},
    {"TreeCalc", "Label45", "Area (sq. ft.)", "Area (sq. m)"},
    {"TreeCalc", "Label43", "MEHP Pres (psi)", "MEHP Pres (bar)"},
    {"TreeCalc", "Label42", "Kfactor (gpm/psi^.5)", "Kfactor (lpm/bar^.5)"},
    {"TreeCalc", "Label5", "Head Spacing (ft.)", "Head Spacing (m)"},
    {"TreeCalc", "Label6", "Line Spacing (ft.)", "Line Spacing (m)"},
    {"TreeCalc", "Label40", "Nipple Dia (in.)", "Nipple Dia (mm)"},
    {"TreeCalc", "Label41", "Nipple Len (ft.)", "Nipple Len (m)"},
    {"TreeCalc", "Label16", "Elevation (ft.)", "Elevation (m)"},
    {"TreeCalc", "Label3", "Long   (in.)", "Long   (mm)"},
    {"TreeCalc", "Label34", "Short   (in.)", "Short   (mm)"},
    {"TreeCalc", "Label25", "Dia    (in.)", "Dia    (mm)"},
    {"TreeCalc", "Label48", "Dia(in.)", "Dia(mm)"},
    {"TreeCalc", "Label49", "Len(ft.)", "Len(m)"},
    {"TreeCalc", "Frame6", "Demand (gpm/psi)", "Demand (lpm/bar)"},
    {"TreeCalc", "Frame4", "Loss Detail (psi)", "Loss Detail (bar)"},
    {"TreeCalc", "Label31", "in.", "mm"},
    {"GridCalc", "Label1", "Density (gpm/sq. ft.)", "Density (mm/sq. m)"},
    {"GridCalc", "Label2", "Area (sq. ft.)", "Area (sq. m)"},
    {"GridCalc", "Label31", "MEH Pressure (psi)", "MEH Pressure (bar)"},
    {"GridCalc", "Label32", "Kfactor (gpm/psi^.5)", "Kfactor (lpm/bar^.5)"},
    {"GridCalc", "Label5", "Head Spacing (ft.)", "Head Spacing (m)"},
    {"GridCalc", "Label6", "Line Spacing (ft.)", "Line Spacing (m)"},
    {"GridCalc", "Label8", "Near Main Dia. (in.)", "Near Main Dia. (mm)"},
    {"GridCalc", "Label9", "Far Main Dia. (in.)", "Far Main Dia. (mm)"},
    {"GridCalc", "Label36", "Nipple Dia. (in.)", "Nipple Dia. (mm)"},
    {"GridCalc", "Label35", "Nipple Len. (ft.)", "Nipple Len. (m)"},
    {"GridCalc", "Label7", "Branch Line Dia. (in.)", "Branch Line Dia. (mm)"},
    {"GridCalc", "Label16", "Elevation (ft.)", "Elevation (m)"},
    {"GridCalc", "Label45", "Dia(in.)", "Dia(mm)"},
    {"GridCalc", "Label44", "Len(ft.)", "Len(m)"},
    {"GridCalc", "Label12", "in.", "mm"},
    {"GridCalc", "Frame6", "Demand (gpm/psi)", "Demand (lpm/bar)"},
    {"GridCalc", "Frame4", "Loss Detail (psi)", "Loss Detail (bar)"},
    {"Head", "Label1", "Elevation (ft.)", "Elevation (m)"},
    {"Head", "Label6", "Pres (psi)", "Pres (bar)"},
    {"Head", "Label32", "K factor (gpm/ psi^.5)", "K factor (lpm/ bar^.5)"},
    {"Head", "Label9", "Flow (gpm)", "Flow (lpm)"},
    {"Head", "Label2", "Total Flow (gpm)", "Total Flow (lpm)"},
    {"Head", "Label8", "Total Flow (gpm)", "Total Flow (lpm)"},
    {"Head", "Label3", "Dia (in.)", "Dia (mm)"},
    {"Head", "Label4", "Length (ft.)", "Length (m)"},
    {"Head", "Label5", "Loss (psi)", "Loss (bar)"},
    {"Head", "Label12", "Elev (ft.)", "Elev (m)"},
    {"Head", "Label7", "Keq (gpm/psi^x)", "Keq (lpm/bar^x)"},
    {"Head", "Label10", "Total Pres (psi)", "Total Pres (bar)"},
};

}  // namespace

// Changes nothing when the program has no window of that name. Otherwise it writes the caption of
// every row for that window, not just the first. For example, "Supply" in International units
// matches nine rows, and Hose500 gets "1,900".
void applyUnitCaptions(Program& program, const QString& windowName, UnitSystem units) {
    ToolWindow* window = program.window(windowName);
    if (!window) {
        return;
    }
    // The loop goes on past a match because one window owns many rows. Rows of other windows fail
    // the name test and are passed over.
    for (const CaptionRow& row : kCaptions) {
        // The window name must match exactly, case included. A name that appears in no row sets
        // nothing, even when the window exists.
        if (windowName == QLatin1String(row.window)) {
            // Any UnitSystem value other than English takes the International text.
            window->setCaption(
                QString::fromUtf8(row.control),
                QString::fromUtf8(units == UnitSystem::English ? row.english : row.international));
        }
    }
}

// Each window and control pair appears once in the table, so the first match is the only one. For
// example, ("Friction", "Label8", International) returns "Dia (mm)", while the same window with
// "Label99" falls through to the empty text.
QString unitCaption(const QString& windowName, const QString& controlName, UnitSystem units) {
    for (const CaptionRow& row : kCaptions) {
        // Both names must match exactly. A control name that exists in another window's rows does
        // not count.
        if (windowName == QLatin1String(row.window) && controlName == QLatin1String(row.control)) {
            return QString::fromUtf8(units == UnitSystem::English ? row.english
                                                                  : row.international);
        }
    }
    // Every caption in the table is non-empty, so an empty result always means that no row
    // matched.
    return {};
}

}  // namespace floquist
