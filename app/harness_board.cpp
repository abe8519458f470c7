// The harness's commands on a mode controller's well: read it whole, write one cell, set the next
// piece. They work on any controller whose table has the board fields (grid, blocks, nextBlock).
#include "app/harness.h"
#include "app/harness_args.h"
#include "core/block_bg.h"
#include "core/move_block.h"
#include "engine/ui/widget.h"
#include "engine/world.h"

namespace harness {
namespace {

using json = nlohmann::json;
using Args = std::vector<std::string>;

// Setting a field needs a resolver for object references. cmdSetcell writes only numbers into the
// grid, so this one resolves nothing.
struct NoRefs : eng::RefContext {
  eng::GameObject* resolve(const std::string&) override { return nullptr; }
};

// Borrowed pointers, meant for one command: the component belongs to its object. next may be null,
// as findBoard demands only grid and blocks.
struct Board {
  eng::Component* comp = nullptr;
  const eng::FieldInfo* grid = nullptr;
  const eng::FieldInfo* blocks = nullptr;
  const eng::FieldInfo* next = nullptr;
};

// The component of the object at PATH that carries a well.
std::string findBoard(Context& c, const std::string& arg, Board& b) {
  std::string path;
  std::vector<std::string> fields;
  if (!splitPath(arg, false, path, fields)) return "a PATH, without fields: " + arg;
  eng::GameObject* o = c.object(path);
  if (!o) return "no object " + path;
  // The first component with both fields wins; b is written only then, so it stays empty on an
  // error.
  for (auto& comp : o->components()) {
    const eng::TypeInfo& t = comp->typeInfo();
    if (t.field("grid") && t.field("blocks")) {
      b = {comp.get(), t.field("grid"), t.field("blocks"), t.field("nextBlock")};
      return "";
    }
  }
  return path + " has no well";
}

// The drawn cell a "blocks" entry names (its path), or null.
Block_BG* drawnCell(Context& c, const json& entry) {
  if (!entry.is_string()) return nullptr;
  eng::GameObject* o = c.world.findPath(entry.get<std::string>());
  return o ? o->GetComponent<Block_BG>() : nullptr;
}

// Both ends are allowed. An upper end below the lower one, as for an empty row (0 to -1), refuses
// every number.
bool wholeNumber(const std::string& s, long lo, long hi, long& out) {
  return parseLong(s, out) && out >= lo && out <= hi;
}

// The grid is read from the controller's field, look and lock from the drawn cells that the blocks
// entries name. An entry without a cell counts as 0 in both, which keeps the columns lined up with
// blocks.
std::string cmdBoard(Context& c, const Args& a) {
  if (a.size() != 1) return "board PATH";
  Board b;
  if (std::string err = findBoard(c, a[0], b); !err.empty()) return err;
  json grid = b.grid->get(*b.comp), blocks = b.blocks->get(*b.comp);
  json look = json::array(), lock = json::array();
  for (auto& row : blocks) {
    json lr = json::array(), kr = json::array();
    for (auto& e : row) {
      Block_BG* cell = drawnCell(c, e);
      lr.push_back(cell ? cell->blockNum : 0);
      kr.push_back(cell ? cell->lockNum : 0);
    }
    look.push_back(lr);
    lock.push_back(kr);
  }
  // Ordered JSON prints the keys as inserted; plain json would sort them.
  nlohmann::ordered_json out;
  out["grid"] = grid;
  out["look"] = look;
  out["lock"] = lock;
  c.answerOrdered(out);
  return "";
}

std::string cmdSetcell(Context& c, const Args& a) {
  if (a.size() != 6) return "setcell PATH ROW COL VALUE LOOK LOCK";
  Board b;
  if (std::string err = findBoard(c, a[0], b); !err.empty()) return err;
  json grid = b.grid->get(*b.comp), blocks = b.blocks->get(*b.comp);
  long row, col, value, look, lock;
  // The size is made signed before 1 is taken off, so an empty grid gives -1 and refuses each row
  // instead of wrapping to a huge bound.
  if (!wholeNumber(a[1], 0, static_cast<long>(grid.size()) - 1, row)) return "ROW outside the well";
  if (!grid[row].is_array() || !wholeNumber(a[2], 0, static_cast<long>(grid[row].size()) - 1, col))
    return "COL outside the well";
  if (!wholeNumber(a[3], 0, 1000000, value)) return "VALUE must be a whole number from 0";
  if (!wholeNumber(a[4], 0, 9, look)) return "LOOK must be 0 to 9";
  if (!wholeNumber(a[5], 0, 2, lock)) return "LOCK must be 0, 1 or 2";
  grid[row][col] = value;
  NoRefs none;
  if (std::string err = b.grid->set(*b.comp, grid, none); !err.empty()) return "grid: " + err;
  // blocks may be smaller than grid, so both indexes are checked again. The row test must come
  // first, since the column test reads blocks[row].
  Block_BG* cell = row < static_cast<long>(blocks.size()) && col < static_cast<long>(blocks[row].size())
                       ? drawnCell(c, blocks[row][col])
                       : nullptr;
  if (!cell) return "no drawn cell at " + a[1] + " " + a[2];
  cell->show(static_cast<int>(look));
  if (lock > 0) {
    cell->setLock(static_cast<int>(lock));
  } else {
    // Lock 0 is cleared by hand: the number goes to 0 and the lock image, where there is one, is
    // hidden.
    cell->lockNum = 0;
    if (cell->lockImg) cell->lockImg->gameObject->SetActive(false);
  }
  return "";
}

std::string cmdNext(Context& c, const Args& a) {
  if (a.size() != 3) return "next PATH KIND ROT";
  Board b;
  if (std::string err = findBoard(c, a[0], b); !err.empty()) return err;
  long kind, rot;
  if (!wholeNumber(a[1], 1, 7, kind)) return "KIND must be 1 to 7";
  if (!wholeNumber(a[2], 0, 3, rot)) return "ROT must be 0 to 3";
  if (!b.next) return a[0] + " has no next piece";
  json ref = b.next->get(*b.comp);
  // The field reads as a path string when it names a piece; any other value leaves o null and ends
  // in the error below.
  eng::GameObject* o = ref.is_string() ? c.world.findPath(ref.get<std::string>()) : nullptr;
  MoveBlock* piece = o ? o->GetComponent<MoveBlock>() : nullptr;
  if (!piece) return a[0] + " has no next piece";
  piece->makeMoveBlock(static_cast<int>(kind), static_cast<int>(rot));
  return "";
}

// Runs during static initialisation. registerCommand returns true, so && skips none of the three.
const bool registered = registerCommand("board", cmdBoard) && registerCommand("setcell", cmdSetcell) &&
                        registerCommand("next", cmdNext);

}  // namespace
}  // namespace harness
