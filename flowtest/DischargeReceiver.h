#pragma once

#include <QString>

namespace floquist {

// What the Discharge window hands its caller on Paste: the total flow, and the pitot readings
// written as a pump row's note.
struct DischargePaste {
    QString total;
    QString note;
};

// A window that takes the Discharge window's total back (the supply window, the pump rating
// window) through this call, never through its control names.
class DischargeReceiver {
  public:
    enum class Taken {
        Pasted,         // into the first free flow row: the Discharge window says so
        PastedAndDone,  // the only place it can go (a booster's flow): the Discharge window closes
        Full,           // no free row: nothing changed
    };
    // `test` is the pump test the Discharge window was opened for (0 to 2; a supply ignores it).
    virtual Taken receiveDischarge(int test, const DischargePaste& paste) = 0;

  protected:
    ~DischargeReceiver() = default;
};

}  // namespace floquist
