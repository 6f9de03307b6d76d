#pragma once

#include <QString>

namespace floquist {

// The tree and grid calculators take the worksheet's equivalent K factor (its Paste, opened
// from their "&K Factor") through this call rather than through their control names.
class KFactorReceiver {
  public:
    virtual void receiveKFactor(const QString& kFactor) = 0;

  protected:
    ~KFactorReceiver() = default;
};

}  // namespace floquist
