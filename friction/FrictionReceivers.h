#pragma once

#include <QString>

namespace floquist {

// The windows the friction window opens for take its results back through these calls, which
// they implement, never through their control names.

// A feed-main row of the tree or grid calculator: its diameter and length as shown.
struct FeedMainRowTexts {
    QString dia;
    QString length;
};

// The tree and grid calculators: the friction window shows their feed-main rows and pastes the
// rows it worked on back.
class FeedMainReceiver {
  public:
    // Row `row` (0 to 4) as the calculator shows it.
    virtual FeedMainRowTexts feedMainRow(int row) const = 0;
    virtual void receiveFeedMainRow(int row, const FeedMainRowTexts& texts) = 0;

  protected:
    ~FeedMainReceiver() = default;
};

// The head-by-head worksheet: the length with fittings of pipe `row` (an empty text keeps the
// worksheet's length), whose box then takes the focus.
class PipeLengthReceiver {
  public:
    virtual void receivePipeLength(int row, const QString& length) = 0;

  protected:
    ~PipeLengthReceiver() = default;
};

// The gradient window: the C factor found, into its first stretch whose C factor is 0; and the
// flow the friction window's Clear goes back to.
class CFactorReceiver {
  public:
    virtual void receiveCFactor(const QString& cFactor) = 0;
    virtual QString gradientFlow() const = 0;

  protected:
    ~CFactorReceiver() = default;
};

// The supply window: a total friction loss, into its first loss box that holds 0; false when
// every one holds a loss (nothing changes).
class FrictionLossReceiver {
  public:
    virtual bool receiveFrictionLoss(const QString& loss) = 0;

  protected:
    ~FrictionLossReceiver() = default;
};

}  // namespace floquist
