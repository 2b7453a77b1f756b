// Group 8: the team. The subordinates hub with its two lists and a subordinate's detail, the
// monthly performance report and the subordinates' rebates.
#include "ScreenTour.h"
#include "team/DistributionSubordinateVC.h"
#include "team/InviteSubordinateVC.h"
#include "team/RebateViewController.h"
#include "team/ResultsVC.h"
#include "team/SubordinateDetailVC.h"
#include "team/SubordinateVC.h"

namespace lz::test {
namespace {

using TeamTour = ScreenTour;

TEST_F(TeamTour, SubordinatesReportAndRebates) {
  startGroup("8-team");
  logIn(SampleSeed::kMainAgent);
  openHomeTile("我的下级");
  capture<SubordinateVC>();
  ASSERT_TRUE(driver_.tap("我的直属下级"));
  settle();
  capture<InviteSubordinateVC>();
  ASSERT_TRUE(driver_.tap("张伟 (市级代理)"));
  settle();
  capture<SubordinateDetailVC>();
  ASSERT_TRUE(driver_.tapBack());
  settle();
  ASSERT_TRUE(driver_.tapBack());
  settle();
  ASSERT_TRUE(driver_.tap("其他进货下级"));
  settle();
  capture<DistributionSubordinateVC>();

  openHomeTile("业绩报表");
  capture<ResultsVC>();
  ASSERT_TRUE(driver_.tap("1月/2026"));
  driver_.pump();
  capture<ResultsVC>("月份");
  ASSERT_TRUE(driver_.tap("2026年1月"));  // the month shown: the picker closes
  settle();
  openProfileRow("下级返利");
  capture<RebateViewController>();
}

}  // namespace
}  // namespace lz::test
