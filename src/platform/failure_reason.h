// Why the calling thread's current export call failed: a fixed set of reasons,
// each recorded by the check that fails, kept in one slot per thread until the
// next call, so a host can ask after a bare Susie code. Recording never
// allocates and never changes what any call returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vesmar {

// The numbers are the interface (docs/reasons.md): never renumbered, never
// reused. Ranges by layer: 1-19 the call, 20-39 the archive, 40-59 CZ
// pictures, 60-79 placement, 80-99 composition.
enum class FailureReason : std::int32_t {
  None = 0,
  Unspecified = 1,
  OutOfMemory = 2,
  HostMemory = 3,
  UnsupportedRequest = 4,
  NoResultPlace = 5,
  MalformedPath = 6,
  CannotOpen = 7,
  CannotRead = 8,
  NameEmpty = 9,
  NameTooLong = 10,
  NameUnmappable = 11,
  NoSuchEntry = 12,
  BadPosition = 13,
  OffsetPastEnd = 14,
  NegativeLength = 15,
  NoSource = 16,

  ArchiveTooShort = 20,
  BadArchiveHeader = 21,
  NoEntryTable = 22,
  IndexPastEnd = 23,
  IndexIntoData = 24,
  StoredNameTooLong = 25,
  NamesCutShort = 26,
  EntryEmpty = 27,
  EntryPastEnd = 28,
  HeadPastEnd = 29,

  CzTooShort = 40,
  NotCz = 41,
  CzBadSize = 42,
  CzBadDepth = 43,
  CzHeaderCut = 44,
  CzPaletteCut = 45,
  Cz2NotDecoded = 46,
  CzNoPixelBytes = 47,
  CzBlockTableCut = 48,
  CzBlockTableEmpty = 49,
  CzBlockOverclaims = 50,
  CzBlocksShort = 51,
  CzPixelsShort = 52,

  BitmapEmpty = 60,
  BitmapTooLarge = 61,
  UndrawableDepth = 62,
  ZeroScale = 63,
  ScaleOverflow = 64,
  OutsidePicture = 65,
  AreaTooSmall = 66,
  CropOutsidePicture = 67,
  ScaledToNothing = 68,

  BaseMissing = 80,
  BaseEmpty = 81,
  BasePastEnd = 82,
  SourceMissing = 83,
};

// The longest subject a reason keeps (a stored name is at most 199 bytes);
// longer ones are cut.
inline constexpr std::size_t kFailureSubjectSize = 200;

// The fixed English text of a reason; "{}" marks where its subject goes in
// the reasons that name one (the base picture's name, for instance). Unknown
// numbers read as Unspecified's text.
const char* FailureReasonText(FailureReason reason);

// Records `reason` unless this call has recorded one already: the check that
// fails first is the innermost, and the outer checks that fail because of it
// explain less. `subject` is the name the reason's text refers to, if any.
void RecordFailure(FailureReason reason, std::string_view subject = {});
// RecordFailure, then false, for `return FailWith(...)` at a check.
bool FailWith(FailureReason reason, std::string_view subject = {});
// RecordFailure, then `code`, for a check that answers with a result code.
template <typename Code>
Code FailCode(FailureReason reason, Code code) {
  RecordFailure(reason);
  return code;
}
// Replaces whatever was recorded: for a caller that knows more than the
// check did (a missing entry that is a base picture).
void ReplaceFailure(FailureReason reason, std::string_view subject = {});
void ClearFailure();

FailureReason RecordedFailure();
std::string_view RecordedFailureSubject();

// A step whose failure the caller takes in its stride (a probe, a mosaic that
// falls back to the plain picture): whatever the step records is undone when
// the trial ends, so it cannot stand for a later failure.
class FailureTrial {
 public:
  FailureTrial();
  FailureTrial(const FailureTrial&) = delete;
  FailureTrial& operator=(const FailureTrial&) = delete;
  ~FailureTrial();

 private:
  FailureReason reason_;
  std::size_t subjectLength_;
  char subject_[kFailureSubjectSize];
};

}  // namespace vesmar
