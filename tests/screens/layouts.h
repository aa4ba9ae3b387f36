#pragma once
// Layouts the play tests write for themselves.

namespace test_layouts {

// Four clocks in a row, far apart.
inline constexpr const char* kFourClocks = R"([{"p":[-4,0,0,0],"s":[0,40,0,40]},{"p":[-1,0,0,0],"s":[0,40,0,40]},
{"p":[2,0,0,0],"s":[0,40,0,40]},{"p":[5,0,0,0],"s":[0,40,0,40]}])";

}  // namespace test_layouts
