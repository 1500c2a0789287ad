/*
 * Turns the frames of a game into a byte stream of changes and back, and packs that stream with
 * two JSON parts into the bytes of a file. FrameEncoder::Add compares a frame with the last one it
 * kept and appends a record; FrameDecoder::Next applies records to a copy of its own. Both sides
 * must start from a default RecordedFrame and update their copy alike, or later differences decode
 * wrongly. EncodeRecording compresses and lays out the parts, DecodeRecording takes them apart
 * under size limits, and DecodeFrames expands the frames. A change to a writing function needs its
 * match in the reading one.
 */
#include "replay/recording.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/regular_file.h"

namespace kubrelo {

namespace {

constexpr char kMagic[] = "KUBRELO-REPLAY";
// Leaves out the terminating zero that sizeof counts, so 14 bytes are compared and the version
// byte sits at offset 14.
constexpr size_t kMagicSize = sizeof(kMagic) - 1;
// From here down, the largest counts and lengths that the decoder accepts. Lowering one makes it
// refuse stored recordings that hold more.
constexpr size_t kMaxTouches = 16;
constexpr size_t kMaxKeys = 64;
constexpr size_t kMaxWidgets = 16;
constexpr size_t kMaxText = 4096;
constexpr size_t kMaxProfileText = 64u << 10;
constexpr size_t kMaxControls = 64;  // keys, controller buttons or axes in one frame
constexpr size_t kMaxControlName = 64;

// What a frame record carries besides its flags byte.
enum : uint8_t {
  kQuietRun = 0,  // no flag: a run of frames like the one before, then its count
  kDt = 1,
  kScreen = 2,
  kInput = 4,
  kWidgets = 8,
  kProfile = 16,
  kDtMilliseconds = 32,  // the time step is a whole number of milliseconds (the window's)
  // The six flags above added up. Bit 64 belongs to no flag, so the decoder refuses a record that
  // has it.
  kKnownFlags = 63,
  // A byte with the top bit set is a whole frame: the one before with a new time step of
  // (byte & 0x7f) milliseconds (the window's frames, one byte each).
  kShortStep = 0x80,
};

// The milliseconds of a time step that is a whole number of them (as the window makes them),
// else -1.
long WholeMilliseconds(float dt) {
  long ms = std::lround(static_cast<double>(dt) * 1000.0);
  // The division is the one the decoder does, so a step passes only if it comes back as the same
  // float. 0.016f gives 16 and passes; 1/60 s rounds to 17, but 0.017f is another number, so the
  // result is -1.
  return ms >= 0 && ms <= 1000 && static_cast<float>(ms) / 1000.0f == dt ? ms : -1;
}

void PutVarint(std::vector<uint8_t>* out, uint64_t v) {
  while (v >= 0x80) {
    // The cast keeps the low eight bits, and the top one of these marks that more bytes follow.
    // 300 is written as AC 02, the low seven bits first.
    out->push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out->push_back(static_cast<uint8_t>(v));
}

void PutSigned(std::vector<uint8_t>* out, int64_t v) {
  // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
  // become 0, 1, 2, 3. Without this, -1 would take ten bytes.
  PutVarint(out, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}

void PutFloat(std::vector<uint8_t>* out, float f) {
  uint32_t bits = std::bit_cast<uint32_t>(f);
  // Shifting puts the low byte first whatever the byte order of the machine, as Reader::U32
  // expects.
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void PutText(std::vector<uint8_t>* out, const std::string& s) {
  PutVarint(out, s.size());
  out->insert(out->end(), s.begin(), s.end());
}

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A bounded reader over bytes: every read checks what is left.
class Reader {
 public:
  // Keeps a reference, so the bytes must outlive the reader. `at` must not lie past their end:
  // Text and Span subtract it from the size without a sign, and the reads keep that true by moving
  // at_ only after their check.
  Reader(const std::vector<uint8_t>& bytes, size_t at) : bytes_(bytes), at_(at) {}
  size_t at() const { return at_; }
  bool done() const { return at_ >= bytes_.size(); }

  bool Byte(uint8_t* v) {
    if (at_ >= bytes_.size()) return false;
    *v = bytes_[at_++];
    return true;
  }
  bool Varint(uint64_t* v, uint64_t max) {
    uint64_t result = 0;
    // Ten groups of seven bits cover 64 bits; a number that still continues after the tenth byte
    // is refused.
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b;
      if (!Byte(&b)) return false;
      result |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) {
        *v = result;
        // The value is stored before this test, so a caller must not use it when the result is
        // false.
        return result <= max;
      }
    }
    return false;
  }
  bool Signed(int64_t* v, int64_t limit) {
    uint64_t z;
    // The limit applies to the number after the sign is unfolded (5 gives -3), so the raw value
    // may be anything here.
    if (!Varint(&z, UINT64_MAX)) return false;
    *v = static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
    return *v >= -limit && *v <= limit;
  }
  // Only finite numbers: a position or a time step of a real game always is one.
  bool Float(float* f) {
    uint32_t bits;
    if (!U32(&bits)) return false;
    *f = std::bit_cast<float>(bits);
    return std::isfinite(*f) && std::fabs(*f) < 1e7f;
  }
  bool U32(uint32_t* v) {
    if (at_ > bytes_.size() || bytes_.size() - at_ < 4) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i) *v |= static_cast<uint32_t>(bytes_[at_ + i]) << (8 * i);
    at_ += 4;
    return true;
  }
  bool Text(std::string* s, size_t max) {
    uint64_t n;
    // The length is compared with the bytes left before anything is copied, so a false length
    // cannot cause a large allocation.
    if (!Varint(&n, max) || bytes_.size() - at_ < n) return false;
    s->assign(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
    return true;
  }
  bool Span(size_t n, size_t* start) {
    if (bytes_.size() - at_ < n) return false;
    *start = at_;
    at_ += n;
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_;
};

// A coordinate that is a whole number of 1/256 pixels (the window's mouse: whole pixels) is
// written as the difference from a reference in those units, anything else as the difference of
// its bits from the reference's (a finger that moves a little changes the low bits only).
bool Fixed(float v) {
  float scaled = v * 256.0f;
  // Below 1e6 the units stay under 256,000,000, so two of them differ by less than 512,000,000,
  // which fits the limit of 2^29 (536,870,912) in ReadPoint. A NaN fails the first comparison and
  // is written as bits.
  return std::fabs(v) < 1e6f && std::nearbyint(scaled) == scaled;
}

int64_t Units(float v) {
  return static_cast<int64_t>(std::nearbyint(v * 256.0f));
}

void PutPoint(std::vector<uint8_t>* out, Vec2 p, Vec2 reference, bool fixed) {
  if (fixed) {
    // With a reference of 100 and a coordinate of 100.5 the units are 25600 and 25728. The
    // difference of 128 folds to 256 and takes two bytes, 80 02.
    PutSigned(out, Units(p.x) - Units(reference.x));
    PutSigned(out, Units(p.y) - Units(reference.y));
  } else {
    // The first term is widened to 64 bits, so a smaller bit pattern gives a negative difference
    // instead of wrapping around.
    PutSigned(out, static_cast<int64_t>(std::bit_cast<uint32_t>(p.x)) -
                       std::bit_cast<uint32_t>(reference.x));
    PutSigned(out, static_cast<int64_t>(std::bit_cast<uint32_t>(p.y)) -
                       std::bit_cast<uint32_t>(reference.y));
  }
}

bool FixedPair(Vec2 p, Vec2 reference) {
  // The reference has to pass too: only then is the difference sure to stay in the range that
  // ReadPoint accepts.
  return Fixed(p.x) && Fixed(p.y) && Fixed(reference.x) && Fixed(reference.y);
}

void PutButtons(std::vector<uint8_t>* out, const std::vector<ButtonStates::Entry>& states) {
  PutVarint(out, states.size());
  for (const ButtonStates::Entry& e : states) {
    PutText(out, e.name);
    out->push_back(
        static_cast<uint8_t>((e.held ? 1 : 0) | (e.pressed ? 2 : 0) | (e.released ? 4 : 0)));
  }
}

void PutInput(std::vector<uint8_t>* out, const InputFrame& in, Vec2 lastPointer) {
  bool fixed = FixedPair(in.pointer, lastPointer);
  // One bit stands for all three lists, so a frame with no keys, pad buttons or axes saves their
  // three zero counts.
  bool controls = !in.keyStates.empty() || !in.padStates.empty() || !in.axes.empty();
  out->push_back(static_cast<uint8_t>((in.mouseDown ? 1 : 0) | (in.mouseHeld ? 2 : 0) |
                                      (in.mouseUp ? 4 : 0) | (fixed ? 8 : 0) |
                                      (controls ? 16 : 0)));
  // The pointer goes out before the touches because their positions are relative to it, and
  // ReadInput must know it by then.
  PutPoint(out, in.pointer, lastPointer, fixed);
  PutVarint(out, in.touches.size());
  for (const Touch& t : in.touches) {
    PutSigned(out, t.fingerId);
    bool touchFixed = FixedPair(t.position, in.pointer);
    // The phase takes the low three bits and the form of the position the fourth, which is why
    // ReadInput refuses a byte above 15.
    out->push_back(static_cast<uint8_t>(static_cast<uint8_t>(t.phase) | (touchFixed ? 8 : 0)));
    PutPoint(out, t.position, in.pointer, touchFixed);
  }
  PutVarint(out, in.keys.size());
  for (const KeyEvent& k : in.keys) {
    out->push_back(static_cast<uint8_t>(k.key));
    if (k.key == Key::Text) PutText(out, k.text);
  }
  if (!controls) return;
  PutButtons(out, in.keyStates);
  PutButtons(out, in.padStates);
  PutVarint(out, in.axes.size());
  for (const auto& [name, value] : in.axes) {
    PutText(out, name);
    PutFloat(out, value);
  }
}

bool ReadPoint(Reader& r, bool fixed, Vec2 reference, Vec2* p) {
  if (!fixed) {
    auto next = [&](float ref, float* out) {
      int64_t d;
      // Two 32-bit patterns differ by less than 2^32, so this limit lets every real difference
      // through. The sum is then checked to be a 32-bit pattern again before it becomes a float.
      if (!r.Signed(&d, int64_t{1} << 33)) return false;
      int64_t bits = static_cast<int64_t>(std::bit_cast<uint32_t>(ref)) + d;
      if (bits < 0 || bits > UINT32_MAX) return false;
      *out = std::bit_cast<float>(static_cast<uint32_t>(bits));
      return std::isfinite(*out) && std::fabs(*out) < 1e7f;
    };
    return next(reference.x, &p->x) && next(reference.y, &p->y);
  }
  constexpr int64_t kLimit = int64_t{1} << 29;
  int64_t dx, dy;
  if (!r.Signed(&dx, kLimit) || !r.Signed(&dy, kLimit)) return false;
  // Undoes the units of PutPoint: 25600 plus a difference of 128, divided by 256, gives 100.5.
  p->x = static_cast<float>(Units(reference.x) + dx) / 256.0f;
  p->y = static_cast<float>(Units(reference.y) + dy) / 256.0f;
  return std::fabs(p->x) < 1e7f && std::fabs(p->y) < 1e7f;
}

bool ReadButtons(Reader& r, std::vector<ButtonStates::Entry>* states) {
  uint64_t n;
  if (!r.Varint(&n, kMaxControls)) return false;
  states->resize(n);
  for (ButtonStates::Entry& e : *states) {
    uint8_t flags;
    // The three states use the low three bits, and an entry with none of them set is refused.
    if (!r.Text(&e.name, kMaxControlName) || !r.Byte(&flags) || flags > 7 || flags == 0)
      return false;
    e.held = flags & 1;
    e.pressed = flags & 2;
    e.released = flags & 4;
  }
  return true;
}

bool ReadInput(Reader& r, InputFrame* in, Vec2 lastPointer) {
  uint8_t buttons;
  // Five bits are in use: three for the mouse, 8 for the form of the pointer and 16 for the
  // control lists.
  if (!r.Byte(&buttons) || buttons > 31) return false;
  in->mouseDown = buttons & 1;
  in->mouseHeld = buttons & 2;
  in->mouseUp = buttons & 4;
  uint64_t n;
  if (!ReadPoint(r, buttons & 8, lastPointer, &in->pointer) || !r.Varint(&n, kMaxTouches))
    return false;
  // `in` arrives holding the input of the frame before, so resizing can leave old touches in
  // place. The loop sets every field of each one that it reads.
  in->touches.resize(n);
  for (Touch& t : in->touches) {
    int64_t id;
    uint8_t phase;
    if (!r.Signed(&id, 1 << 20) || !r.Byte(&phase) ||
        (phase & 7) > static_cast<uint8_t>(TouchPhase::Canceled) || phase > 15 ||
        !ReadPoint(r, phase & 8, in->pointer, &t.position))
      return false;
    t.fingerId = static_cast<int>(id);
    t.phase = static_cast<TouchPhase>(phase & 7);
  }
  if (!r.Varint(&n, kMaxKeys)) return false;
  in->keys.resize(n);
  for (KeyEvent& k : in->keys) {
    uint8_t key;
    if (!r.Byte(&key) || key > static_cast<uint8_t>(Key::F3)) return false;
    k.key = static_cast<Key>(key);
    // A key event kept from the frame before may still carry text, which a key other than Text
    // would not overwrite.
    k.text.clear();
    if (k.key == Key::Text && !r.Text(&k.text, kMaxText)) return false;
  }
  // Cleared before the early return: a record without the control bit means empty lists, not the
  // lists of the frame before.
  in->keyStates.clear();
  in->padStates.clear();
  in->axes.clear();
  if (!(buttons & 16)) return true;
  if (!ReadButtons(r, &in->keyStates) || !ReadButtons(r, &in->padStates) ||
      !r.Varint(&n, kMaxControls))
    return false;
  in->axes.resize(n);
  for (auto& [name, value] : in->axes)
    if (!r.Text(&name, kMaxControlName) || !r.Float(&value) || value < -1 || value > 1)
      return false;
  return true;
}

bool SameScreen(const RecordedFrame& a, const RecordedFrame& b) {
  return a.screenWidth == b.screenWidth && a.screenHeight == b.screenHeight;
}

bool SameDt(const RecordedFrame& a, const RecordedFrame& b) {
  return std::bit_cast<uint32_t>(a.dt) == std::bit_cast<uint32_t>(b.dt);
}

}  // namespace

// Writes the pending run without resetting quiet_, so that Bytes can call it on a copy. Add resets
// the counter itself.
void FrameEncoder::FlushQuiet(std::vector<uint8_t>* out) const {
  if (quiet_ == 0) return;
  out->push_back(kQuietRun);
  PutVarint(out, quiet_);
}

// Collects a flag for each thing that changed and writes the parts in the fixed order in which
// Next reads them: time step, screen, input, widgets, Profile. Widgets and a Profile count
// whenever they are there, since they belong to one frame and are not compared.
void FrameEncoder::Add(const RecordedFrame& frame) {
  ++count_;
  uint8_t flags = 0;
  long ms = -1;
  if (!SameDt(frame, last_)) {
    ms = WholeMilliseconds(frame.dt);
    flags |= ms >= 0 ? kDtMilliseconds : kDt;
  }
  if (!SameScreen(frame, last_)) flags |= kScreen;
  if (!(frame.input == last_.input)) flags |= kInput;
  if (!frame.widgets.empty()) flags |= kWidgets;
  if (!frame.profile.empty()) flags |= kProfile;
  // Nothing is written yet; the run grows until a changed frame ends it. A run of 300 frames then
  // takes three bytes, 00 AC 02.
  if (flags == 0) {
    ++quiet_;
    return;
  }
  // The run came before this frame, so it must reach the stream before the frame's record.
  FlushQuiet(&bytes_);
  quiet_ = 0;
  // Needs the time step to be the sole change. A step of 16 ms becomes the single byte 90; one of
  // 128 ms or more does not fit seven bits and takes a flags byte and a number.
  if (flags == kDtMilliseconds && ms < 0x80) {
    bytes_.push_back(static_cast<uint8_t>(kShortStep | ms));
    last_.dt = frame.dt;
    return;
  }
  bytes_.push_back(flags);
  if (flags & kDt) PutFloat(&bytes_, frame.dt);
  if (flags & kDtMilliseconds) PutVarint(&bytes_, static_cast<uint64_t>(ms));
  if (flags & kScreen) {
    PutVarint(&bytes_, static_cast<uint32_t>(frame.screenWidth));
    PutVarint(&bytes_, static_cast<uint32_t>(frame.screenHeight));
  }
  // last_ must still be the previous frame here, because its pointer is the reference for this
  // one.
  if (flags & kInput) PutInput(&bytes_, frame.input, last_.input.pointer);
  if (flags & kWidgets) {
    PutVarint(&bytes_, frame.widgets.size());
    for (const WidgetAction& w : frame.widgets) {
      bytes_.push_back(w.set ? 1 : 0);
      PutText(&bytes_, w.name);
      if (w.set) PutText(&bytes_, w.value);
    }
  }
  if (flags & kProfile) PutText(&bytes_, frame.profile);
  last_ = frame;
  // Widgets and a Profile apply once. Keeping them in last_ would hold their memory for no use, as
  // Add never compares them.
  last_.widgets.clear();
  last_.profile.clear();
}

std::vector<uint8_t> FrameEncoder::Bytes() const {
  // Works on a copy, so the encoder can go on adding afterwards and the open run keeps growing as
  // one record.
  std::vector<uint8_t> out = bytes_;
  FlushQuiet(&out);
  return out;
}

// Frames left over from a run come first and read no bytes; otherwise one record is parsed. A
// fault is final: once error_ is set, later calls return false at once.
bool FrameDecoder::Next(RecordedFrame* frame) {
  if (!error_.empty()) return false;
  if (quiet_ > 0) {
    --quiet_;
    *frame = last_;
    return true;
  }
  if (at_ >= bytes_.size()) return false;
  Reader r(bytes_, at_);
  uint8_t flags;
  r.Byte(&flags);
  // at_ moves only after a whole record has been read, so the message names the byte where the
  // faulty record starts.
  auto fail = [&](const char* what) {
    error_ = std::string(what) + " at byte " + std::to_string(at_) + " of the frames";
    return false;
  };
  if (flags == kQuietRun) {
    uint64_t n;
    if (!r.Varint(&n, kMaxRecordedFrames) || n == 0) return fail("a bad run of frames");
    at_ = r.at();
    // This call already delivers one frame of the run. For a count of 3, quiet_ becomes 2 and the
    // next two calls return the same frame.
    quiet_ = static_cast<uint32_t>(n - 1);
    *frame = last_;
    return true;
  }
  // Must be tested before the flags, because the low seven bits are a number here: 90 means 16 ms,
  // not kProfile.
  if (flags & kShortStep) {
    at_ = r.at();
    last_.dt = static_cast<float>(flags & 0x7f) / 1000.0f;
    *frame = last_;
    return true;
  }
  if (flags & ~kKnownFlags) return fail("an unknown frame record");
  // Whatever the record does not mention keeps its value from the frame before. Changes go to this
  // copy, so a bad record leaves last_ untouched.
  RecordedFrame f = last_;
  if ((flags & kDt) && (flags & kDtMilliseconds)) return fail("two time steps");
  if ((flags & kDt) && (!r.Float(&f.dt) || !(f.dt >= 0 && f.dt <= kMaxRecordedStep)))
    return fail("a bad time step");
  if (flags & kDtMilliseconds) {
    uint64_t ms;
    // The same limit as for a float step, in other units: 0.25 s is 250 ms.
    if (!r.Varint(&ms, static_cast<uint64_t>(kMaxRecordedStep * 1000)))
      return fail("a bad time step");
    f.dt = static_cast<float>(ms) / 1000.0f;
  }
  if (flags & kScreen) {
    uint64_t w, h;
    if (!r.Varint(&w, 1 << 15) || !r.Varint(&h, 1 << 15) || w == 0 || h == 0)
      return fail("a bad screen size");
    f.screenWidth = static_cast<int>(w);
    f.screenHeight = static_cast<int>(h);
  }
  if ((flags & kInput) && !ReadInput(r, &f.input, last_.input.pointer)) return fail("bad input");
  if (flags & kWidgets) {
    uint64_t n;
    // The encoder sets the flag only when there are widgets, so a count of zero marks a malformed
    // stream.
    if (!r.Varint(&n, kMaxWidgets) || n == 0) return fail("bad widget presses");
    f.widgets.resize(n);
    for (WidgetAction& w : f.widgets) {
      uint8_t set;
      if (!r.Byte(&set) || set > 1 || !r.Text(&w.name, kMaxText)) return fail("a bad widget press");
      w.set = set == 1;
      if (w.set && !r.Text(&w.value, kMaxText)) return fail("a bad widget value");
    }
  }
  if ((flags & kProfile) && !r.Text(&f.profile, kMaxProfileText)) return fail("a bad Profile");
  at_ = r.at();
  *frame = f;
  // The same update as in Add. The widgets and the Profile must go, or the frames of a following
  // run would repeat them.
  last_ = f;
  last_.widgets.clear();
  last_.profile.clear();
  return true;
}

namespace {

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw, int level) {
  // compressBound gives the largest size the result can have; compress2 then puts the real one in
  // `size`.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

// Inflates at most `limit` bytes: a small file cannot make the reader allocate more.
bool Inflate(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>* out,
             std::string* error) {
  // Zeroed fields make zlib use its own default allocation functions.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    *error = "cannot start decompressing";
    return false;
  }
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  out->clear();
  uint8_t chunk[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    out->insert(out->end(), chunk, chunk + (sizeof chunk - z.avail_out));
    // Tested after each chunk of 16 KiB, so the output passes the limit by less than one chunk
    // before it is refused.
    if (out->size() > limit) {
      inflateEnd(&z);
      *error = "the frames are larger than a recording may be";
      return false;
    }
    // All input is used and zlib left room in the chunk, so it has nothing more to give. The
    // status stays Z_OK, which is reported below as a damaged stream.
    if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) {
    *error = "the frames are damaged (not a whole deflate stream)";
    return false;
  }
  return true;
}

bool ReadPart(Reader& r, size_t limit, size_t* start, uint32_t* size, const char* what,
              std::string* error) {
  if (!r.U32(size)) {
    *error = std::string("the file ends before its ") + what;
    return false;
  }
  // The limit is tested first, then whether that many bytes are left. On success the reader stands
  // at the next part.
  if (*size > limit || !r.Span(*size, start)) {
    *error = std::string("the ") + what + " is cut short or too large";
    return false;
  }
  return true;
}

bool ParseJsonPart(const std::vector<uint8_t>& bytes, size_t start, uint32_t size, const char* what,
                   nlohmann::ordered_json* out, std::string* error) {
  *out = nlohmann::ordered_json::parse(bytes.begin() + static_cast<long>(start),
                                       bytes.begin() + static_cast<long>(start + size), nullptr,
                                       false);
  // Parsing runs with exceptions off and yields a discarded value for bad JSON. That is not an
  // object either, so one test covers both cases.
  if (!out->is_object()) {
    *error = std::string("the ") + what + " is not a JSON object";
    return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeRecording(const Recording& rec, bool fast) {
  std::vector<uint8_t> out(kMagic, kMagic + kMagicSize);
  out.push_back(kRecordingVersion);
  std::string header = rec.header.dump();
  PutU32(&out, static_cast<uint32_t>(header.size()));
  out.insert(out.end(), header.begin(), header.end());
  // Level 1 is zlib's fastest and level 9 its smallest; the reader handles both alike.
  std::vector<uint8_t> frames = Deflate(rec.frameStream, fast ? 1 : 9);
  PutU32(&out, static_cast<uint32_t>(frames.size()));
  out.insert(out.end(), frames.begin(), frames.end());
  // A copy, since the count is added to the file's trailer and not to the caller's. It replaces a
  // "frames" entry that is already there.
  nlohmann::ordered_json trailer = rec.trailer;
  trailer["frames"] = rec.frameCount;
  std::string text = trailer.dump();
  PutU32(&out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

std::optional<Recording> DecodeRecording(const std::vector<uint8_t>& bytes, std::string* error) {
  // The size comes first: memcmp and the version byte below need 15 bytes to be present.
  if (bytes.size() < kMagicSize + 1 || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) {
    *error = "not a Kubrelo recording";
    return std::nullopt;
  }
  if (bytes[kMagicSize] != kRecordingVersion) {
    *error = "a recording of format version " + std::to_string(bytes[kMagicSize]) +
             " (this build reads version " + std::to_string(kRecordingVersion) + ")";
    return std::nullopt;
  }
  Reader r(bytes, kMagicSize + 1);
  Recording rec;
  size_t start;
  uint32_t size;
  if (!ReadPart(r, kMaxRecordingJsonBytes, &start, &size, "header", error) ||
      !ParseJsonPart(bytes, start, size, "header", &rec.header, error))
    return std::nullopt;
  if (!ReadPart(r, kMaxRecordingFileBytes, &start, &size, "frames", error) ||
      !Inflate(bytes.data() + start, size, kMaxFrameStreamBytes, &rec.frameStream, error))
    return std::nullopt;
  if (!ReadPart(r, kMaxRecordingJsonBytes, &start, &size, "trailer", error) ||
      !ParseJsonPart(bytes, start, size, "trailer", &rec.trailer, error))
    return std::nullopt;
  if (!r.done()) {
    *error = "bytes follow the trailer";
    return std::nullopt;
  }
  const auto& frames = rec.trailer["frames"];
  // A missing entry reads as null and is refused here too. The value is compared as 64 bits before
  // it is narrowed, so a huge count cannot wrap into a small one.
  if (!frames.is_number_unsigned() || frames.get<uint64_t>() > kMaxRecordedFrames) {
    *error = "the trailer has no sound frame count";
    return std::nullopt;
  }
  rec.frameCount = frames.get<uint32_t>();
  return rec;
}

std::optional<Recording> ReadRecordingFile(const std::string& path, std::string* error) {
  // Only a regular file, found out without blocking: a FIFO would wait for a writer for ever.
  if (!IsRegularFile(path)) {
    *error = "cannot open " + path + " as a regular file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  char buffer[65536];
  // The last read usually fills only part of the buffer and fails, but gcount still reports its
  // bytes. A file of 70,000 bytes arrives as 65,536 and then 4,464.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    // Checked while reading, so a file that is too large is dropped early instead of being loaded
    // whole.
    if (bytes.size() > kMaxRecordingFileBytes) {
      *error = path + " is larger than a recording may be";
      return std::nullopt;
    }
  }
  if (in.bad()) {
    *error = "cannot read " + path;
    return std::nullopt;
  }
  return DecodeRecording(bytes, error);
}

std::optional<std::vector<RecordedFrame>> DecodeFrames(const Recording& rec, std::string* error) {
  FrameDecoder decoder(rec.frameStream);
  std::vector<RecordedFrame> frames;
  RecordedFrame f;
  while (frames.size() < rec.frameCount && decoder.Next(&f)) frames.push_back(f);
  // The loop stops at frameCount, so a run that claims far more frames in a few bytes cannot fill
  // the memory. Too few frames means a decoder fault or a stream that ended early.
  if (!decoder.error().empty() || frames.size() != rec.frameCount) {
    *error = decoder.error().empty() ? "the frames end before the count in the trailer"
                                     : decoder.error();
    return std::nullopt;
  }
  return frames;
}

}  // namespace kubrelo
