#pragma once
// The program's run-wide records as a fresh start has them, so the page can
// run the player again (another score, or the same one ended by a key).

namespace kivro::web {

void ResetRunWideRecords();

}  // namespace kivro::web
