/*
 * Moves the score from ScoreFile into TheScoreBuffer. StoreLines pulls lines from a
 * ScoreTextReader, drops comments and counts the rest in LineCount; LoadScore then asks the same
 * reader whether text is left over. AtEnd and ReadLine are each followed by an ErrorNumber test,
 * because the reader shows a failed read as the end of the text.
 */
#include "player/score_loader.h"

#include <cassert>

#include "console/console.h"
#include "console/exit_chain.h"
#include "player/playback_exit.h"
#include "player/score_buffer.h"
#include "player/score_line_kind.h"
#include "player/score_messages.h"
#include "player/score_names.h"
#include "player/score_text_reader.h"

namespace kivro {

namespace {
constexpr std::uint32_t kPlaceReadScore = 0x0001'0068;
constexpr std::uint32_t kPlaceCloseScore = 0x0001'00A4;

bool AtEndOrFail(ScoreTextReader& reader) {
  const bool atEnd = reader.AtEnd();
  if (reader.ErrorNumber() != 0) RaiseFatalError(reader.ErrorNumber(), kPlaceReadScore);
  return atEnd;
}

void WriteLoadingMessage() {
  WriteText("\"");
  WriteText(ScoreBase + ScoreExt);
  WriteText("\"  ");
  WriteText(messages::kLoading);
  WriteLineEnd();
}

void StoreLines(ScoreTextReader& reader) {
  while (LineCount < kScoreLineLimit && !AtEndOrFail(reader)) {
    const Text line = reader.ReadLine();
    if (reader.ErrorNumber() != 0) RaiseFatalError(reader.ErrorNumber(), kPlaceReadScore);
    if (KindOfScoreLine(line) == ScoreLineKind::Comment) continue;
    TheScoreBuffer->Lines[static_cast<std::size_t>(LineCount)].Assign(line);
    ++LineCount;
  }
}

void CloseScoreFile() {
  const int errorNumber = ScoreFile->Close();
  // Dropped before the error is raised, so ScoreFile is null on either path.
  ScoreFile.reset();
  if (errorNumber != 0) RaiseFatalError(errorNumber, kPlaceCloseScore);
}
}  // namespace

void LoadScore() {
  assert(ScoreFile != nullptr && "loading needs the open score file");
  TakeScoreBuffer();
  WriteLoadingMessage();
  {
    // The inner block ends the reader, which refers to *ScoreFile, before CloseScoreFile destroys
    // that file.
    ScoreTextReader reader(*ScoreFile);
    StoreLines(reader);
    // Comments alone after the 700th stored line bring the message too: AtEnd looks at bytes, not
    // at line kinds.
    if (!AtEndOrFail(reader)) {
      WriteText(messages::kTooLong);
      WriteLineEnd();
    }
  }
  CloseScoreFile();
  InstallRestoreOnExit();
}

}  // namespace kivro
