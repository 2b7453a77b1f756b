#pragma once
// What the sample server keeps: plain records, one kind per thing the application server
// holds. Money is in whole cents; times are seconds since 1970 (UTC) and shown in the
// server's zone, Asia/Shanghai. Ids are unique per kind; 0 means none.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lz::test {

// An agent's account, profile and standing.
struct SampleAgent {
  long long id = 0;
  std::string mobile;
  std::string passwordDigest;     // lowercase MD5 hex of the login password
  std::string payPasswordDigest;  // lowercase MD5 hex of the six-digit pay password
  std::string token;
  std::string uuid;
  std::string name;  // as on the identity card
  std::string sex = "1";
  std::string cid;
  std::string cidAddress;
  std::string nowAddress;
  std::string wechatId;
  std::string wechatName;
  std::string openid;  // the authorisation number
  std::string portrait;  // a picture name the server serves
  std::string inhand;    // the photo of the agent holding the identity card, a picture name
  int level = 4;
  long long parentId = 0;   // the superior it buys from and that ships to it; 0: the company
  long long inviterId = 0;  // who issued its invitation code
  bool firstOrderPaid = false;
  int auditStatus = 0;  // 1 or more: audit data awaited or under audit
  bool authorisationCancelled = false;
  long long balance = 0;
  double createdAt = 0;
  std::optional<int> pendingLevel;  // a level change applied for and under way
};

struct SampleSku {
  long long id = 0;
  std::string name;
  long long stock = 0;
};

struct SampleCategory {
  long long id = 0;
  std::string name;
};

struct SampleGoods {
  long long id = 0;
  long long categoryId = 0;
  std::string name;
  std::string brief;
  std::string detail;  // HTML
  std::string picture;
  long long price = 0;  // the retail price; agents order at a share of it by level
  long long weightGrams = 0;
  long long stock = 0;  // what the company can serve at once; the rest is booked
  std::vector<SampleSku> skus;
};

struct SampleCartLine {
  long long id = 0;
  long long agentId = 0;
  long long goodsId = 0;
  long long skuId = 0;
  long long number = 0;
  double createdAt = 0;
};

struct SampleOrderLine {
  long long goodsId = 0;
  std::string name;
  std::string picture;
  std::string categoryName;
  long long number = 0;
  long long unitPrice = 0;
};

struct SampleConsignee {
  std::string name;
  std::string mobile;
  std::string address;  // region names and street in one line
};

// Order states as the order lists filter them.
enum class SampleOrderStatus { Cancelled = 0, Unpaid = 1, AwaitingApproval = 2, AwaitingShipment = 3, Shipped = 4,
                               Done = 5, Returned = 6 };

struct SampleOrder {
  long long id = 0;
  std::string sn;
  long long buyerId = 0;
  long long consignorId = 0;  // who ships it: the buyer's superior, or 1 for the company
  SampleOrderStatus status = SampleOrderStatus::AwaitingShipment;
  std::vector<SampleOrderLine> lines;
  long long goodsPrice = 0;
  long long freightPrice = 0;
  SampleConsignee consignee;
  std::string remark;
  long long freightTemplateId = 0;
  bool firstOrder = false;
  bool upgradeOrder = false;
  bool isNew = false;
  bool isAgent = false;          // the consignor asked its own superior or the company to ship it
  long long toAgentOrderId = 0;  // that drop-shipping order
  long long fromAgentOrderId = 0;  // on a drop-shipping order: the order it ships
  std::string logisticsSn;
  std::string expressName;
  double createdAt = 0;
  double shippedAt = 0;
  double finishedAt = 0;
};

enum class SampleMovement { TopUp, OrderPayment, Refund, Withdrawal, RebatePaid, RebateReceived };

struct SampleBalanceEntry {
  long long id = 0;
  long long agentId = 0;
  SampleMovement kind = SampleMovement::TopUp;
  long long amount = 0;  // signed: money in is positive
  long long balanceAfter = 0;
  double createdAt = 0;
};

struct SampleBank {
  long long id = 0;
  std::string name;
  std::string logo;
};

struct SampleBankCard {
  long long id = 0;
  long long agentId = 0;
  long long bankId = 0;
  std::string holder;
  std::string number;
  std::string mobile;
};

struct SampleAddress {
  long long id = 0;
  long long agentId = 0;
  std::string name;
  std::string mobile;
  long long provinceId = 0;
  long long cityId = 0;
  long long areaId = 0;
  std::string street;
  bool isDefault = false;
};

struct SampleRegion {
  long long id = 0;
  std::string name;
  std::vector<SampleRegion> children;
};

struct SampleCourier {
  long long id = 0;
  std::string name;
};

struct SampleFreightTemplate {
  long long id = 0;
  long long ownerId = 0;  // 1: the company's
  long long courierId = 0;
  long long provinceId = 0;
  std::string firstWeight;  // kilograms, as typed
  long long firstWeightPrice = 0;
  std::string addedWeight;
  long long addedWeightPrice = 0;
  bool isDefault = false;
};

struct SampleInviteCode {
  long long id = 0;
  long long ownerId = 0;
  std::string code;
  int level = 0;
  std::string brand = "all";
  double createdAt = 0;
  long long usedBy = 0;
};

struct SampleRebate {
  long long id = 0;
  long long payerId = 0;
  long long receiverId = 0;
  long long orderId = 0;
  long long amount = 0;
  double finishedAt = 0;
  bool paid = false;
};

struct SampleRating {
  long long raterId = 0;
  long long ratedId = 0;
  int score = 0;
  std::string content;
  std::string month;  // "yyyy-M"
};

struct SampleTeamChange {
  long long agentId = 0;
  std::string reason;
  std::string type;
  double createdAt = 0;
};

struct SampleRetailSale {
  long long id = 0;
  long long agentId = 0;
  long long goodsId = 0;
  long long number = 0;
  double createdAt = 0;
};

struct SampleArticle {
  long long id = 0;
  long long categoryId = 0;
  std::string title;
  std::string picture;
  std::string content;
  double createdAt = 0;
};

struct SampleVideo {
  long long id = 0;
  long long categoryId = 0;
  std::string title;
  std::string picture;
  std::string description;
  std::string link;
  double startTime = 0;
  long long likes = 0;
  long long likesIn30Days = 0;
  std::set<long long> likedBy;
};

struct SampleMessage {
  long long id = 0;
  long long agentId = 0;
  std::string title;
  std::string text;
  std::string type;  // "order" or "system"
  long long targetId = 0;
  bool read = false;
  double createdAt = 0;
};

struct SampleGoodsCode {
  long long id = 0;
  long long orderId = 0;
  long long goodsId = 0;
  std::string code;
  double createdAt = 0;
};

// An SMS code the server sent, kept until it is used or replaced by the next to the same
// number for the same purpose.
struct SampleSmsCode {
  std::string mobile;
  std::string purpose;  // "register", "password", "bank", "payPassword", "phone"
  std::string code;
  long long agentId = 0;  // who asked, where a session asked
};

// A payment the server asked a payment provider to take, by its trade number: a top-up, which
// reaches the balance only when the provider says the payer confirmed it.
struct SamplePayment {
  std::string tradeNo;
  long long agentId = 0;
  long long amount = 0;  // cents
  bool paid = false;
};

}  // namespace lz::test
