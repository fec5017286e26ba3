// The reason texts and the per-thread slot. The slot is the library's one piece
// of per-thread state: plain bytes, so a thread's first use costs no more than
// the runtime's own thread-local storage, and a failure records without
// allocating.
#include "platform/failure_reason.h"

#include <cstring>

namespace vesmar {
namespace {

// Keeps one failure per thread and turns its number into text. Every write to the slot goes
// through Store: RecordFailure reaches it only while the slot holds None, whereas ReplaceFailure,
// ClearFailure and the end of a FailureTrial overwrite what is there. A reason therefore stays
// until one of those runs, and ClearFailure has to come before a new call if that call's own
// failure is to be kept. Text and subject are read separately, and nothing here puts the subject
// in place of "{}".
struct ReasonText {
  FailureReason reason;
  const char* text;
};

// Unspecified must stay the second row, because FailureReasonText falls back to index 1. A reason
// without a row here reads as that text too.
constexpr ReasonText kReasonTexts[] = {
    {FailureReason::None, "no failure"},
    {FailureReason::Unspecified, "failure without a more specific reason"},
    {FailureReason::OutOfMemory, "memory ran out"},
    {FailureReason::HostMemory, "the block for the host could not be allocated"},
    {FailureReason::UnsupportedRequest, "the flags ask for an input or output that is not offered"},
    {FailureReason::NoResultPlace, "no place was given for the result"},
    {FailureReason::MalformedPath, "the path is not well-formed UTF-16"},
    {FailureReason::CannotOpen, "the file cannot be opened"},
    {FailureReason::CannotRead, "the file cannot be read"},
    {FailureReason::NameEmpty, "the name asked for is empty"},
    {FailureReason::NameTooLong, "the name asked for is longer than 200 bytes"},
    {FailureReason::NameUnmappable,
     "the name asked for has a character code page 932 cannot encode"},
    {FailureReason::NoSuchEntry, "no entry has the name asked for"},
    {FailureReason::BadPosition, "the position names no entry"},
    {FailureReason::OffsetPastEnd, "the offset lies at or past the end of the file"},
    {FailureReason::NegativeLength, "the length of the bytes in memory is negative"},
    {FailureReason::NoSource, "no file name or memory was given"},

    {FailureReason::ArchiveTooShort, "the file is too short to be an archive"},
    {FailureReason::BadArchiveHeader,
     "the archive header is not valid (data offset, entry count or block size)"},
    {FailureReason::NoEntryTable, "no entry table lies before the data area"},
    {FailureReason::IndexPastEnd, "the archive index runs past the end of the file"},
    {FailureReason::IndexIntoData, "the archive index runs into the data area"},
    {FailureReason::StoredNameTooLong, "a stored name is longer than 199 bytes"},
    {FailureReason::NamesCutShort, "the name table ends before the last name"},
    {FailureReason::EntryEmpty, "the entry is empty"},
    {FailureReason::EntryPastEnd, "the entry runs past the end of the archive"},
    {FailureReason::HeadPastEnd,
     "entry {} begins too near the end of the archive for its first 15 bytes"},

    {FailureReason::CzTooShort, "the picture is shorter than its 15-byte header"},
    {FailureReason::NotCz, "the bytes are not a CZ picture"},
    {FailureReason::CzBadSize, "the picture's width or height is not 1 to 19999"},
    {FailureReason::CzBadDepth, "the picture's depth is not 8, 24 or 32 bits"},
    {FailureReason::CzHeaderCut, "the picture's header is cut short"},
    {FailureReason::CzPaletteCut, "the palette of the 8-bit picture is cut short"},
    {FailureReason::Cz2NotDecoded, "CZ2 pictures are not decoded"},
    {FailureReason::CzNoPixelBytes, "the CZ0 picture has no pixel bytes"},
    {FailureReason::CzBlockTableCut, "the picture's block table is cut short"},
    {FailureReason::CzBlockTableEmpty,
     "the picture's block table is empty, or its sums leave 32 bits"},
    {FailureReason::CzBlockOverclaims, "a compressed block claims more bytes than its codes give"},
    {FailureReason::CzBlocksShort,
     "the compressed blocks stop before the size their table announces"},
    {FailureReason::CzPixelsShort, "the decoded pixels do not fit the picture's size"},

    {FailureReason::BitmapEmpty, "the bitmap would have no pixels"},
    {FailureReason::BitmapTooLarge, "the bitmap would take 1 GiB or more"},
    {FailureReason::UndrawableDepth, "only 24- and 32-bit bitmaps can be drawn"},
    {FailureReason::ZeroScale, "a scale has a zero denominator"},
    {FailureReason::ScaleOverflow, "a scaled offset or size leaves 32 bits"},
    {FailureReason::OutsidePicture, "the picture lies wholly outside its bitmap"},
    {FailureReason::AreaTooSmall, "the bitmap is too small for the picture's placement"},
    {FailureReason::CropOutsidePicture, "the picture's crop is larger than the picture"},
    {FailureReason::ScaledToNothing, "the picture or its bitmap scales to nothing"},

    {FailureReason::BaseMissing, "the base picture `{}` is missing from the archive"},
    {FailureReason::BaseEmpty, "the base picture `{}` is empty"},
    {FailureReason::BasePastEnd, "the base picture `{}` runs past the end of the archive"},
    {FailureReason::SourceMissing, "the entry `{}` this picture is drawn from is missing"},
};

// `subject` has no terminating zero; only its first subjectLength bytes count, and bytes of an
// earlier, longer subject may remain behind them.
struct FailureSlot {
  FailureReason reason = FailureReason::None;
  std::size_t subjectLength = 0;
  char subject[kFailureSubjectSize] = {};
};

thread_local FailureSlot tSlot;

// `subject` must not point into the slot itself, since memcpy does not allow overlapping ranges.
void Store(FailureReason reason, std::string_view subject) {
  FailureSlot& slot = tSlot;
  slot.reason = reason;
  // Cuts by bytes, so a 230-byte subject keeps its first 200 and a multi-byte character may be
  // split at the end.
  slot.subjectLength = subject.size() < kFailureSubjectSize ? subject.size() : kFailureSubjectSize;
  // The default subject is an empty view whose data pointer is null, which memcpy must not
  // receive.
  if (slot.subjectLength != 0) std::memcpy(slot.subject, subject.data(), slot.subjectLength);
}

}  // namespace

const char* FailureReasonText(FailureReason reason) {
  // Searched rather than indexed, because the numbers have gaps: 16 is followed by 20.
  for (const ReasonText& entry : kReasonTexts) {
    if (entry.reason == reason) return entry.text;
  }
  return kReasonTexts[1].text;
}

void RecordFailure(FailureReason reason, std::string_view subject) {
  // If CannotRead is already held, a later NoSuchEntry is dropped together with its subject.
  if (tSlot.reason == FailureReason::None) Store(reason, subject);
}

bool FailWith(FailureReason reason, std::string_view subject) {
  RecordFailure(reason, subject);
  return false;
}

void ReplaceFailure(FailureReason reason, std::string_view subject) {
  // The old subject goes as well: without a new one, the recorded subject becomes empty.
  Store(reason, subject);
}

void ClearFailure() {
  Store(FailureReason::None, {});
}

FailureReason RecordedFailure() {
  return tSlot.reason;
}

std::string_view RecordedFailureSubject() {
  const FailureSlot& slot = tSlot;
  // The view points into this thread's slot, so the next Store on the thread can change the bytes
  // under it; copy them to keep them.
  return std::string_view(slot.subject, slot.subjectLength);
}

// Saves the slot without clearing it. A reason held before the trial therefore still blocks
// RecordFailure during it, while from an empty slot the step's own reason can be read until the
// trial ends.
FailureTrial::FailureTrial() : reason_(tSlot.reason), subjectLength_(tSlot.subjectLength) {
  std::memcpy(subject_, tSlot.subject, subjectLength_);
}

// Puts back the saved state whatever happened meanwhile, even a ClearFailure. It writes to the
// slot of the thread it runs on, so a trial must end on the thread that began it, and nested
// trials must end innermost first.
FailureTrial::~FailureTrial() {
  Store(reason_, std::string_view(subject_, subjectLength_));
}

}  // namespace vesmar
