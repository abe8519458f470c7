/*
 * Holds the classic mission list as text and turns one entry into numbers. parseMission cuts the
 * entry at its underscores, picks the type from the first part and fills up to three numbers from
 * the next ones. It keeps no state, and a missing or unreadable part leaves that field at its
 * default.
 */
#include "modes/classic/mission.h"

#include <vector>

#include "engine/number_text.h"

// The position in the list is the mission's index, so inserting an entry shifts all later ones.
// The array size is fixed at 120: with fewer entries the rest would be empty strings, which parse
// to type 2 with zero counts and raise no error.
const std::array<std::string, 120> Mission::target = {
    // 0-9
    "single_1_0_2",
    "single_2_0_25",
    "single_3_0_30",
    "single_4_0_40",
    "single_5_0_50",
    "single_6_0_60",
    "single_7_0_70",
    "lines_0_2_5",
    "single_1_0_80",
    "lines_0_3_4",
    // 10-19
    "single_2_0_90",
    "lines_0_4_3",
    "single_3_0_100",
    "lines_0_1_20",
    "single_4_0_120",
    "lines_0_2_10",
    "single_5_0_140",
    "lines_0_3_8",
    "single_6_0_160",
    "lines_0_4_6",
    // 20-29
    "single_7_0_200",
    "lines_0_1_25",
    "single_1_0_250",
    "lines_0_2_15",
    "single_2_0_310",
    "lines_0_3_12",
    "single_3_0_370",
    "lines_0_4_10",
    "single_4_0_440",
    "lines_0_1_30",
    // 30-39
    "single_5_0_520",
    "lines_0_2_20",
    "single_6_0_610",
    "lines_0_3_18",
    "single_7_0_710",
    "lines_0_4_15",
    "single_1_0_820",
    "lines_0_1_40",
    "single_2_0_950",
    "lines_0_2_27",
    // 40-49
    "single_3_0_1100",
    "lines_0_3_24",
    "single_4_0_1300",
    "lines_0_4_22",
    "single_5_0_1500",
    "lines_0_1_50",
    "single_6_0_1700",
    "lines_0_2_35",
    "single_7_0_2000",
    "lines_0_3_32",
    // 50-59
    "single_1_0_2300",
    "lines_0_4_30",
    "single_2_0_2600",
    "lines_0_1_65",
    "single_3_0_2900",
    "lines_0_2_45",
    "single_4_0_3200",
    "lines_0_3_40",
    "single_5_0_3600",
    "lines_0_4_40",
    // 60-69
    "single_6_0_4000",
    "lines_0_1_80",
    "single_7_0_4000",
    "lines_0_2_50",
    "single_1_0_4000",
    "lines_0_3_45",
    "single_2_0_4000",
    "lines_0_4_40",
    "single_3_0_4000",
    "lines_0_1_80",
    // 70-79
    "single_4_0_4000",
    "lines_0_2_50",
    "single_5_0_4000",
    "lines_0_3_45",
    "single_6_0_4000",
    "lines_0_4_40",
    "single_7_0_4000",
    "lines_0_1_80",
    "single_1_0_4000",
    "lines_0_2_50",
    // 80-89
    "single_2_0_4000",
    "lines_0_3_45",
    "single_3_0_4000",
    "lines_0_4_40",
    "single_4_0_4000",
    "lines_0_1_80",
    "single_5_0_4000",
    "lines_0_2_50",
    "single_6_0_4000",
    "lines_0_3_45",
    // 90-99
    "single_7_0_4000",
    "lines_0_4_40",
    "single_1_0_4000",
    "lines_0_1_80",
    "single_2_0_4000",
    "lines_0_2_50",
    "single_3_0_4000",
    "lines_0_3_45",
    "single_4_0_4000",
    "lines_0_4_40",
    // 100-109
    "single_5_0_4000",
    "lines_0_1_80",
    "single_6_0_4000",
    "lines_0_2_50",
    "single_7_0_4000",
    "lines_0_3_45",
    "single_1_0_4000",
    "lines_0_4_40",
    "single_2_0_4000",
    "lines_0_1_80",
    // 110-119
    "single_5_0_4000",
    "lines_0_2_50",
    "single_6_0_4000",
    "lines_0_3_45",
    "single_7_0_4000",
    "lines_0_4_40",
    "single_1_0_4000",
    "lines_0_1_80",
    "single_2_0_4000",
    "lines_0_2_50",
};

// "lines_0_2_5" gives type 1, colour 0, row count 2 and count 5; "single_2_0_25" gives type 0,
// colour 2, row count 0 and count 25.
MissionEntry parseMission(const std::string& entry) {
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    size_t cut = entry.find('_', start);
    // The last part is stored before the loop ends, so even an empty entry yields one part and
    // f[0] below is valid.
    f.push_back(entry.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  MissionEntry m;
  if (f[0].find("single") != std::string::npos)
    m.type = 0;
  else if (f[0].find("lines") != std::string::npos)
    m.type = 1;
  else if (f[0].find("connect") != std::string::npos)
    m.type = 2;
  int* out[3] = {&m.mColor, &m.mConnectCount, &m.mCount};
  // The second bound stops at the end of a short entry, and parts after the fourth are ignored. A
  // part that is not a whole number is skipped alone: "lines_0_x_5" keeps row count 0 and still
  // reads count 5.
  for (size_t k = 0; k < 3 && k + 1 < f.size(); ++k) {
    const std::string& s = f[k + 1];
    if (auto v = wholeNumber<int>(s)) *out[k] = *v;
  }
  return m;
}
