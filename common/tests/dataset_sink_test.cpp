// The sink object of bound controls, short of a data set: what it hands its
// owner, and what it answers without one. Registering with data sets and
// finding them on a page is tested with the data set itself.
#include "common/dataset_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/dispatch.h"

namespace folio::common {
namespace {

class Owner final : public CPaxelDataNotifyImpl {
 public:
  HRESULT OnLayoutChanged(LONG index, LONG columns) override {
    calls.push_back("layout " + std::to_string(index) + " " + std::to_string(columns));
    return S_FALSE;
  }
  HRESULT OnColumnChanged(LONG index, LONG row, LONG col) override {
    calls.push_back("column " + std::to_string(index) + " " + std::to_string(row) + " " + std::to_string(col));
    return S_OK;
  }
  IOleClientSite* NotifySite() override { return nullptr; }
  std::vector<std::string> calls;
};

TEST(DataSetSinkTest, HandsEachNotificationToItsOwnerWithTheIndex) {
  Owner owner;
  auto sink = com::Make<CPaxelDataset>();
  // Without an owner nothing is forwarded; leaving the row is allowed.
  EXPECT_EQ(sink->OnLayoutChanged(3), E_NOTIMPL);
  VARIANT_BOOL change = VARIANT_FALSE;
  EXPECT_EQ(sink->CanRowPosChange(2, &change), E_NOTIMPL);
  EXPECT_EQ(change, VARIANT_TRUE);
  EXPECT_EQ(sink->CanRowPosChange(2, nullptr), E_POINTER);

  // An owner given to a connection without a data set to follow.
  EXPECT_EQ(sink->ConnectTo(&owner, nullptr, 0, 7), E_POINTER);
  EXPECT_EQ(sink->Index(), 7);
  EXPECT_EQ(sink->OnLayoutChanged(3), S_FALSE);
  EXPECT_EQ(sink->OnColumnChanged(4, 0), S_OK);
  // Handlers the owner leaves alone answer E_NOTIMPL, and allow leaving.
  change = VARIANT_FALSE;
  EXPECT_EQ(sink->CanRowPosChange(2, &change), E_NOTIMPL);
  EXPECT_EQ(change, VARIANT_TRUE);
  EXPECT_EQ(sink->OnLoadStarted(), E_NOTIMPL);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"layout 7 3", "column 7 4 0"}));

  // Through IDispatch, as a late-bound caller reaches it.
  com::DispArgs args{core::Variant(5)};
  EXPECT_EQ(com::InvokeMethod(sink.get(), dataset_event::kOnLayoutChanged, args), S_FALSE);
  EXPECT_EQ(owner.calls.back(), "layout 7 5");

  sink->Disconnect();
  EXPECT_EQ(sink->OnLayoutChanged(3), E_NOTIMPL);
  EXPECT_EQ(owner.calls.size(), 3u);
}

}  // namespace
}  // namespace folio::common
