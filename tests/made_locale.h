// A locale made for a test by localedef, from the C library's locale sources,
// in a folder of its own: nothing on the system changes. While it lives,
// LC_ALL and LOCPATH name it for the programs that the test starts.
#pragma once

#include <string>

#include "tests/temp_dir.h"

class made_locale {
 public:
  // The locale source (pl_PL) in a codeset (ISO-8859-2), named as
  // pl_PL.ISO-8859-2.
  made_locale(const std::string& source, const std::string& codeset);
  ~made_locale();
  made_locale(const made_locale&) = delete;
  made_locale& operator=(const made_locale&) = delete;

  bool made() const {
    return made_;
  }
  const std::string& name() const {
    return name_;
  }

  // Why a test of the programs in this locale cannot run, empty where it
  // can: the programs' C library reports another codeset for it
  // (nl_langinfo(CODESET) after setlocale, as a helper built with the
  // programs finds it), as a C library that reads every locale as UTF-8
  // does.
  std::string programs_lack_codeset() const;

  // The same for this process's C library, with the locale set for
  // LC_CTYPE here; the locale that was set before comes back at the end.
  std::string here_lacks_codeset();

 private:
  temp_dir folder_;
  std::string name_;
  std::string codeset_;
  bool made_ = false;
  std::string ctype_before_;
};
