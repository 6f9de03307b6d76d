#pragma once

#include <QString>

namespace floquist {

// A calculator whose demand the Demand window's "&Average Density" copies (the tree and grid
// calculators), read through this call rather than through the calculator's control names.
class CalculatedDemandSource {
  public:
    struct Texts {
        QString flow;
        QString pres;
    };
    // The demand as the calculator shows it: at the minimum density (`Flow`, `Pres`), or at the
    // average density (`AFlow`, `APres`) when `average`.
    virtual Texts calculatedDemand(bool average) const = 0;

  protected:
    ~CalculatedDemandSource() = default;
};

}  // namespace floquist
