// Operating-system services outside the window: the per-user data folder,
// a plain sleep and opening a document or address.
#pragma once

#include <string>

namespace e_engine {

class i_os_common {
 public:
  virtual ~i_os_common() {}
  virtual void sleep(unsigned milliseconds) = 0;
  virtual void shell_open(const char* target) = 0;
  virtual const char* get_user_folder() const = 0;
  virtual void set_user_folder(const char* maker, const char* product) = 0;
};

class s_os_common : public i_os_common {
 public:
  void sleep(unsigned milliseconds) override;
  void shell_open(const char* target) override;
  const char* get_user_folder() const override { return s_user_folder.c_str(); }
  // The application-data folder, then maker and product (their '\' turned into
  // '/'), ending with a separator. Without an application-data folder the
  // folder keeps its previous value.
  void set_user_folder(const char* maker, const char* product) override;

 private:
  std::string s_user_folder;
};

}  // namespace e_engine
