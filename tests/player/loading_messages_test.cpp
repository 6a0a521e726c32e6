// The Japanese texts of loading and playback are Shift-JIS (CP932) bytes;
// each must decode to exactly its intended text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "player/score_messages.h"
#include "player/screen_layout.h"
#include "tests/support/cp932.h"

namespace kivro {
namespace {

struct Literal {
  const char* name;
  std::string_view bytes;
  const char* utf8;
};
void PrintTo(const Literal& c, std::ostream* os) { *os << c.name; }

class JapaneseLiteral : public ::testing::TestWithParam<Literal> {};

TEST_P(JapaneseLiteral, DecodesToItsText) {
  EXPECT_EQ(test::DecodeCp932(GetParam().bytes), std::optional<std::string>(GetParam().utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JapaneseLiteral,
    ::testing::Values(Literal{"Loading", messages::kLoading, "データ読み込み中..."},
                      Literal{"TooLong", messages::kTooLong,
                              "ファイルが長すぎるので途中まで演奏します．"},
                      Literal{"Playing", layout::kPlayingText, "演奏中（中断:[ESC]）"},
                      Literal{"Finished", layout::kFinishedText, " 曲が終わりました． "}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kivro
