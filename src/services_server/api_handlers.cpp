/*
 * Answers API requests by routing on path and method, checking the input and reading or writing
 * Redis. Handle wraps Route, and the helpers end a request from any depth by throwing: Refuse for
 * a 4xx, Must for a Redis call that brought no reply. SignIn stores a session under the hash of
 * its token, and SessionAccount finds it again by the same hash. An accepted report becomes a
 * status hash, which ReportStatus reads, and a stream entry for the verifiers, while Board reads
 * the sorted sets.
 */
#include "services_server/api_handlers.h"

#include <charconv>
#include <optional>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "services_api/base64.h"
#include "services_api/services_api.h"
#include "services_server/board_keys.h"
#include "services_server/secrets.h"

namespace kubrelo::services {

namespace {

using json = nlohmann::json;

/// Redis could not be reached: the request ends as a 503.
struct RedisUnavailable {};
/// A refusal: the request ends as this 4xx.
struct Refusal {
  int status;
  std::string reason;
};

// Throwing lets the parsing and session helpers return plain values; Handle turns the exception
// into the JSON error.
[[noreturn]] void Refuse(int status, std::string reason) {
  throw Refusal{status, std::move(reason)};
}

// Throws only when there is no reply at all; an error reply from Redis is returned like any other
// value.
RedisReply Must(std::optional<RedisReply> reply) {
  if (!reply) throw RedisUnavailable{};
  return std::move(*reply);
}
std::vector<RedisReply> Must(std::optional<std::vector<RedisReply>> replies) {
  if (!replies) throw RedisUnavailable{};
  return std::move(*replies);
}

// A reason may quote part of the request, cut anywhere: bytes that are not UTF-8 become U+FFFD
// rather than an exception.
ApiResponse Json(int status, const json& body) {
  return {status, body.dump(-1, ' ', false, json::error_handler_t::replace)};
}
ApiResponse Error(int status, const std::string& reason) {
  return Json(status, {{"error", reason}});
}

/// The body as a JSON object with exactly the given keys (the optional ones may be missing).
json ParseObject(const std::string& body, const std::set<std::string>& required,
                 const std::set<std::string>& optional = {}) {
  // With exceptions turned off, bad text yields a discarded value, which the next check refuses.
  json doc = json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) Refuse(400, "the body is not a JSON object");
  // Unknown keys are looked for before missing ones, so {"nam": "x"} is answered with the misspelt
  // field and not with the absent "name".
  for (auto& [key, value] : doc.items())
    if (!required.count(key) && !optional.count(key))
      Refuse(400, "unknown field \"" + key.substr(0, 40) + "\"");
  for (const auto& key : required)
    if (!doc.contains(key)) Refuse(400, "missing field \"" + key + "\"");
  return doc;
}

// The key must be present: ParseObject ensures that for required fields, and Report tests for the
// optional one first. The limit counts bytes, not characters.
std::string StringField(const json& doc, const char* key, size_t maxBytes) {
  const json& v = doc.at(key);
  if (!v.is_string()) Refuse(400, std::string("\"") + key + "\" must be a string");
  std::string s = v.get<std::string>();
  if (s.size() > maxBytes) Refuse(400, std::string("\"") + key + "\" is too long");
  return s;
}

/// A display name: 1 to kMaxNameBytes bytes of valid UTF-8 after trimming spaces, no controls.
std::optional<std::string> CleanName(const std::string& name) {
  size_t begin = name.find_first_not_of(' ');
  if (begin == std::string::npos) return std::nullopt;
  // Some character is not a space here, so the search from the end succeeds. "  Ann  " has begin 2
  // and last 4, hence length 3. Only the trimmed length counts against the limit.
  std::string clean = name.substr(begin, name.find_last_not_of(' ') - begin + 1);
  if (clean.size() > kMaxNameBytes) return std::nullopt;
  for (unsigned char c : clean)
    if (c < 0x20 || c == 0x7f) return std::nullopt;
  // Valid UTF-8: nlohmann's dump throws on invalid sequences.
  try {
    (void)json(clean).dump();
  } catch (const json::exception&) {
    return std::nullopt;
  }
  return clean;
}

// The allowed characters leave out ':', which BoardKey puts between the parts of a key, so an id
// cannot run into the next part.
bool IsLeaderboardId(const std::string& id) {
  if (id.empty() || id.size() > kMaxLeaderboardIdBytes) return false;
  for (char c : id)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
          c == '-' || c == '.'))
      return false;
  return true;
}

/// Counts a request against a limit of `limit` per `window` seconds; false once over it.
bool WithinRate(RedisConnection& redis, const std::string& key, int limit, int64_t window,
                int64_t now) {
  // Windows are fixed slots of the clock: with a window of 60, seconds 120 to 179 all share slot
  // 2, and second 180 starts a new count from nothing.
  std::string k = "rate:" + key + ":" + std::to_string(now / window);
  // INCR creates a missing counter at 1 and also counts the requests that are then turned away.
  // The expiry of two windows outlasts the slot, so old counters disappear without a cleanup.
  auto replies = Must(redis.Pipeline({{"INCR", k}, {"EXPIRE", k, std::to_string(window * 2)}}));
  // A limit of 20 lets the 20th request through and stops the 21st; a reply that is not an integer
  // counts as over the limit.
  return replies[0].type == RedisReply::Type::Integer && replies[0].integer <= limit;
}

/// The account of the request's session ("Authorization: Bearer TOKEN"), or "" when it has none.
std::string SessionAccount(const ApiRequest& request, RedisConnection& redis,
                           std::string* tokenKey = nullptr) {
  static const std::string kBearer = "Bearer ";
  // Without a header the request is anonymous, which Board accepts. A header that is present has
  // to hold a live session, or the request ends as a 401 even where none is needed.
  if (request.authorization.empty()) return {};
  if (request.authorization.compare(0, kBearer.size(), kBearer) != 0)
    Refuse(401, "the session is not a bearer token");
  std::string token = request.authorization.substr(kBearer.size());
  // The shape is checked first, so a malformed token costs no round trip to Redis.
  if (!IsHex(token, kSecretBytes * 2)) Refuse(401, "the session is not valid");
  std::string key = "session:" + Sha256Hex(token);
  RedisReply account = Must(redis.Run({"HGET", key, "account"}));
  // A session that expired or was deleted by SignOut has no "account" field, and its reply is not
  // a string.
  if (account.type != RedisReply::Type::String) Refuse(401, "the session has ended; sign in again");
  if (tokenKey) *tokenKey = key;
  return account.str;
}

std::string RequireSession(const ApiRequest& request, RedisConnection& redis) {
  std::string account = SessionAccount(request, redis);
  if (account.empty()) Refuse(401, "sign in first");
  return account;
}

/// The board's entries with their names; the requesting account's own is marked "you".
json Entries(const RedisReply& range, RedisConnection& redis, int64_t firstRank,
             const std::string& account) {
  json out = json::array();
  if (range.type != RedisReply::Type::Array || range.elements.empty()) return out;
  std::vector<std::string> hmget = {"HMGET", "names"};
  // WITHSCORES returns a flat list of member, score, member, score, so the accounts sit at the
  // even indexes. One HMGET fetches all the names in that same order.
  for (size_t i = 0; i + 1 < range.elements.size(); i += 2) hmget.push_back(range.elements[i].str);
  RedisReply names = Must(redis.Run(hmget));
  // i walks the flat list in pairs while n counts rows: with firstRank 8, the pair at i = 4 is row
  // n = 2 and gets rank 10.
  for (size_t i = 0, n = 0; i + 1 < range.elements.size(); i += 2, ++n) {
    double packed = std::strtod(range.elements[i + 1].str.c_str(), nullptr);
    // An account without a stored name keeps its row, with an empty name, so the ranks stay
    // without gaps.
    std::string name =
        n < names.elements.size() && names.elements[n].type == RedisReply::Type::String
            ? names.elements[n].str
            : std::string();
    json entry = {{"rank", firstRank + static_cast<int64_t>(n)},
                  {"name", name},
                  {"score", StageOfScore(packed)}};
    if (!account.empty() && range.elements[i].str == account) entry["you"] = true;
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace

bool EnsureVerifierGroup(RedisConnection& redis) {
  // Starting the group at "0" makes it deliver reports that were queued before it existed, and
  // MKSTREAM creates an absent stream. BUSYGROUP means that the group is already there, which
  // counts as success, so repeated calls do no harm.
  auto reply = redis.Run({"XGROUP", "CREATE", kReportStream, kVerifierGroup, "0", "MKSTREAM"});
  return reply && (!reply->IsError() || reply->str.rfind("BUSYGROUP", 0) == 0);
}

// Refusal and RedisUnavailable do not derive from std::exception and need handlers of their own;
// the last handler takes what the libraries throw.
ApiResponse ApiHandlers::Handle(const ApiRequest& request, RedisConnection& redis) const {
  try {
    return Route(request, redis);
  } catch (const Refusal& r) {
    return Error(r.status, r.reason);
  } catch (const RedisUnavailable&) {
    return Error(503, "the leaderboard store cannot be reached; try again later");
  } catch (const std::exception&) {
    return Error(400, "the request could not be read");
  }
}

ApiResponse ApiHandlers::Route(const ApiRequest& request, RedisConnection& redis) const {
  const std::string& path = request.path;
  const std::string& method = request.method;
  // Answered before the rate limit, so health probes use up no address's allowance. Run is called
  // without Must to give this path its own message.
  if (path == "/health") {
    if (method != "GET") return Error(405, "use GET");
    auto pong = redis.Run({"PING"});
    if (!pong || pong->IsError()) return Error(503, "Redis cannot be reached");
    return Json(200, {{"redis", "ok"}});
  }
  if (path.rfind(std::string(kApiPrefix) + "/", 0) != 0) return Error(404, "no such resource");
  // Comes before the rate limit, so an oversized body is refused without touching Redis.
  if (request.body.size() > kMaxRequestBytes) return Error(413, "the request is too large");

  int64_t now = now_();
  if (!WithinRate(redis, "addr:" + request.remoteAddress, limits_.requestsPerAddress, 60, now))
    return Error(429, "too many requests from this address; wait a minute");

  // The slash after the prefix is kept, so rest starts with '/' as the comparisons below expect.
  std::string rest = path.substr(std::char_traits<char>::length(kApiPrefix));
  if (rest == "/accounts") {
    if (method != "POST") return Error(405, "use POST");
    return CreateAccount(request, redis);
  }
  if (rest == "/sessions") {
    if (method == "POST") return SignIn(request, redis);
    if (method == "DELETE") return SignOut(request, redis);
    return Error(405, "use POST or DELETE");
  }
  if (rest == "/reports") {
    if (method != "POST") return Error(405, "use POST");
    return Report(request, redis);
  }
  static const std::string kReports = "/reports/", kBoards = "/leaderboards/";
  if (rest.rfind(kReports, 0) == 0) {
    if (method != "GET") return Error(405, "use GET");
    return ReportStatus(request, rest.substr(kReports.size()), redis);
  }
  if (rest.rfind(kBoards, 0) == 0) {
    if (method != "GET") return Error(405, "use GET");
    // A path that ends at the slash gives an empty id, which Board answers with a 404.
    return Board(request, rest.substr(kBoards.size()), redis);
  }
  return Error(404, "no such resource");
}

ApiResponse ApiHandlers::CreateAccount(const ApiRequest& request, RedisConnection& redis) const {
  json doc = ParseObject(request.body, {"name"});
  // The raw limit is wider than that of the cleaned name, to leave room for the surrounding spaces
  // that CleanName trims.
  auto name = CleanName(StringField(doc, "name", 4 * kMaxNameBytes));
  if (!name) Refuse(400, "a name is 1 to 24 bytes, without control characters");
  // Counted after the name has passed, so a rejected name does not use up the hourly allowance.
  if (!WithinRate(redis, "new:" + request.remoteAddress, limits_.accountsPerAddressPerHour, 3600,
                  now_()))
    return Error(429, "too many new accounts from this address; wait an hour");
  std::string id = RandomHex(16);
  // The secret leaves in this answer only; the account keeps its hash, so it cannot be read back
  // later.
  std::string secret = RandomHex(kSecretBytes);
  // The name is stored twice: SignIn reads it from the account, and Entries looks up many at once
  // in "names". A change of name would have to write both.
  Must(redis.Transaction({{"HSET", "account:" + id, "name", *name, "secretHash", Sha256Hex(secret),
                           "created", std::to_string(now_())},
                          {"HSET", "names", id, *name}}));
  return Json(201, {{"accountId", id}, {"secret", secret}, {"name", *name}});
}

ApiResponse ApiHandlers::SignIn(const ApiRequest& request, RedisConnection& redis) const {
  json doc = ParseObject(request.body, {"accountId", "secret"});
  std::string id = StringField(doc, "accountId", 64);
  std::string secret = StringField(doc, "secret", 128);
  // Malformed, unknown and mismatched credentials share one message, so the answer does not tell
  // which part was wrong.
  if (!IsHex(id, 32) || !IsHex(secret, kSecretBytes * 2)) Refuse(401, "wrong account or secret");
  // The counter belongs to the account and not to the address, so attempts from several addresses
  // add up.
  if (!WithinRate(redis, "signin:" + id, limits_.signInsPerAccount, 60, now_()))
    return Error(429, "too many sign-ins for this account; wait a minute");
  RedisReply account = Must(redis.Run({"HMGET", "account:" + id, "secretHash", "name"}));
  // Empty when the account does not exist. The 64 'x' compared in its place have the length of a
  // SHA-256 digest in hex but contain no hex digit, so they match no secret.
  std::string stored = account.elements.size() == 2 ? account.elements[0].str : std::string();
  // The hash of the given secret is always computed and compared, found or not.
  bool match = ConstantTimeEqual(Sha256Hex(secret), stored.empty() ? std::string(64, 'x') : stored);
  if (!match || stored.empty()) Refuse(401, "wrong account or secret");
  std::string token = RandomHex(kSecretBytes);
  std::string key = "session:" + Sha256Hex(token);
  // Session and lifetime are written together, so no session is left without an expiry. The time
  // runs from sign-in; SessionAccount does not extend it.
  Must(redis.Transaction({{"HSET", key, "account", id, "created", std::to_string(now_())},
                          {"EXPIRE", key, std::to_string(kSessionSeconds)}}));
  return Json(200, {{"session", token}, {"name", account.elements[1].str}});
}

ApiResponse ApiHandlers::SignOut(const ApiRequest& request, RedisConnection& redis) const {
  std::string key;
  // The key comes back through the last argument, so the DEL ends this one session and leaves the
  // account's others alone.
  if (SessionAccount(request, redis, &key).empty()) Refuse(401, "sign in first");
  Must(redis.Run({"DEL", key}));
  return {204, ""};
}

ApiResponse ApiHandlers::Report(const ApiRequest& request, RedisConnection& redis) const {
  std::string account = RequireSession(request, redis);
  json doc = ParseObject(request.body, {"leaderboard", "score", "recording"}, {"clientReportId"});
  std::string board = StringField(doc, "leaderboard", kMaxLeaderboardIdBytes);
  if (!IsLeaderboardId(board)) Refuse(400, "\"leaderboard\" is not a leaderboard identifier");
  const json& score = doc.at("score");
  // 3.0 is a float to the parser and is refused. A number from 2^63 up to the unsigned maximum
  // turns negative in int64_t and fails the first comparison. The upper bound keeps the packed
  // board score exact.
  if (!score.is_number_integer() || score.get<int64_t>() < 0 || score.get<int64_t>() > kMaxStage)
    Refuse(400, "\"score\" must be a whole number from 0 to " + std::to_string(kMaxStage));
  std::string encoded = StringField(doc, "recording", kMaxRequestBytes);
  auto recording = Base64Decode(encoded);
  if (!recording) Refuse(400, "\"recording\" is not base64");
  if (recording->empty()) Refuse(400, "the recording is empty");
  // This limit applies to the decoded bytes; the encoded text was held to the request's limit
  // above.
  if (recording->size() > kMaxRecordingBytes) Refuse(413, "the recording is larger than 1 MiB");
  std::string clientId;
  if (doc.contains("clientReportId")) {
    clientId = StringField(doc, "clientReportId", 64);
    if (!IsHex(clientId, 32)) Refuse(400, "\"clientReportId\" must be 32 hex digits");
  }
  // Only well-formed reports count, but one that is sent again counts again.
  if (!WithinRate(redis, "report:" + account, limits_.reportsPerAccount, 60, now_()))
    return Error(429, "too many reports for this account; wait a minute");

  // A report sent again (its answer lost on the way) is the same report: the client's id maps
  // to the first one's, which is queued only once.
  std::string reportId = RandomHex(16);
  if (!clientId.empty()) {
    std::string dedup = "dedup:" + account + ":" + clientId;
    // NX with GET claims the client's id and reads an earlier claim in one step, so two
    // simultaneous sends cannot both be first. The first send stores its id A and gets nil; a
    // second, with its own id B, gets A back and goes on with A.
    RedisReply set = Must(redis.Run(
        {"SET", dedup, reportId, "NX", "GET", "EX", std::to_string(kReportStatusSeconds)}));
    if (set.type == RedisReply::Type::String) {
      reportId = set.str;
      // The first attempt may have claimed the id and stopped before the transaction below. Then
      // there is no status hash, and this send queues the report under the first id.
      RedisReply exists = Must(redis.Run({"EXISTS", "report:" + reportId}));
      if (exists.integer == 1) return Json(202, {{"reportId", reportId}, {"status", "verifying"}});
    }
  }
  int64_t now = now_();
  std::string key = "report:" + reportId;
  std::string stage = std::to_string(score.get<int64_t>());
  // The status and the stream entry are written together, which lets the EXISTS test above take
  // the hash as proof that the report was queued. The recording goes into the stream alone, as
  // decoded bytes.
  Must(redis.Transaction({
      {"HSET", key, "account", account, "leaderboard", board, "score", stage, "status", "verifying",
       "accepted", std::to_string(now)},
      {"EXPIRE", key, std::to_string(kReportStatusSeconds)},
      {"XADD", kReportStream, "*", "report", reportId, "account", account, "leaderboard", board,
       "score", stage, "accepted", std::to_string(now), "recording", *recording},
  }));
  return Json(202, {{"reportId", reportId}, {"status", "verifying"}});
}

ApiResponse ApiHandlers::ReportStatus(const ApiRequest& request, const std::string& id,
                                      RedisConnection& redis) const {
  std::string account = RequireSession(request, redis);
  if (!IsHex(id, 32)) return Error(404, "no such report");
  RedisReply r =
      Must(redis.Run({"HMGET", "report:" + id, "account", "status", "stage", "reason", "score"}));
  // The elements follow the order of the HMGET fields. Another account's report gets the same 404
  // as a missing one, so the answer does not reveal that it exists.
  if (r.elements.size() != 5 || r.elements[0].str != account) return Error(404, "no such report");
  json out = {{"reportId", id},
              {"status", r.elements[1].str},
              {"score", std::atoll(r.elements[4].str.c_str())}};
  // Report stores neither stage nor reason, so both are left out of the answer until the hash has
  // them.
  if (r.elements[2].type == RedisReply::Type::String)
    out["stage"] = std::atoll(r.elements[2].str.c_str());
  if (r.elements[3].type == RedisReply::Type::String) out["reason"] = r.elements[3].str;
  return Json(200, out);
}

ApiResponse ApiHandlers::Board(const ApiRequest& request, const std::string& id,
                               RedisConnection& redis) const {
  if (!IsLeaderboardId(id)) return Error(404, "no such leaderboard");
  // Signing in is optional here; an empty account leaves out the "you" mark and the player's own
  // section.
  std::string account = SessionAccount(request, redis);
  std::string spanName = "all";
  if (auto it = request.query.find("span"); it != request.query.end()) spanName = it->second;
  BoardSpan span;
  if (spanName == "all")
    span = BoardSpan::AllTime;
  else if (spanName == "daily")
    span = BoardSpan::Daily;
  else if (spanName == "weekly")
    span = BoardSpan::Weekly;
  else
    return Error(400, "\"span\" is all, daily or weekly");
  for (const auto& [key, value] : request.query)
    if (key != "span") return Error(400, "unknown parameter \"" + key.substr(0, 40) + "\"");

  // The period comes from the server's clock, so only the current day or week can be asked for.
  std::string key = BoardKey(id, span, now_());
  // Both ends of the range are inclusive, hence the minus one.
  RedisReply top =
      Must(redis.Run({"ZREVRANGE", key, "0", std::to_string(kTopRows - 1), "WITHSCORES"}));
  json out = {{"span", spanName},
              {"top", Entries(top, redis, 1, account)},
              {"around", json::array()},
              {"player", nullptr}};
  if (!account.empty()) {
    auto mine = Must(redis.Pipeline({{"ZREVRANK", key, account}, {"ZSCORE", key, account}}));
    // An account that is not on this board has neither rank nor score, and the answer keeps an
    // empty "around" and a null "player".
    if (mine[0].type == RedisReply::Type::Integer && mine[1].type == RedisReply::Type::String) {
      int64_t rank = mine[0].integer;
      // Ranks from Redis start at 0. The clamp matters because a negative start would count from
      // the end of the set. If kAroundRows were 3, rank 10 would fetch rows 7 to 13, shown as
      // ranks 8 to 14.
      int64_t first = rank > kAroundRows ? rank - kAroundRows : 0;
      RedisReply around = Must(redis.Run({"ZREVRANGE", key, std::to_string(first),
                                          std::to_string(rank + kAroundRows), "WITHSCORES"}));
      out["around"] = Entries(around, redis, first + 1, account);
      out["player"] = {{"rank", rank + 1},
                       {"score", StageOfScore(std::strtod(mine[1].str.c_str(), nullptr))}};
    }
  }
  return Json(200, out);
}

}  // namespace kubrelo::services
