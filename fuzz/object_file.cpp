// Reads arbitrary bytes as a binary object file. Objects are made through the
// tests' small environment: a plain object for every type name but "ghost",
// for which the creator answers null. A file that loads is destroyed again.
#include <cstdint>
#include <string>

#include "../tests/common/fake_gui_env.cpp"
#include "gui/gui_serialisation.h"
#include "gui/o_obj.h"

namespace {

class fuzz_env : public test_support::fake_gui_env {
 public:
  e_gui::s_obj* create_object(const char* type) override {
    if (std::string(type) == "ghost") return nullptr;
    auto* o = new e_gui::s_obj(this);
    o->m_type_name = type;
    return o;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  fuzz_env env;
  e_gui::s_serialisation ser(&env);
  e_gui::s_obj* root = ser.load_from_memory(data, size);
  e_gui::s_serialisation::destroy_subtree(root);
  return 0;
}
