/*
 * Compiles a locale with localedef into a temporary folder and points the environment at it for
 * programs started afterwards. Both codeset checks end in one comparison that turns a mismatch
 * into a reason, one through a helper program, the other in this process. The destructor undoes
 * the settings.
 */
#include "tests/made_locale.h"

#include <langinfo.h>
#include <stdlib.h>
#include <unistd.h>

#include <clocale>

#include "tests/process.h"
#include "tests/programs.h"

namespace {

std::string lacking(const std::string& library, const std::string& locale,
                    const std::string& wanted, const std::string& reported) {
  if (reported == wanted)
    return "";
  return library + " has no " + wanted + " codeset: for " + locale +
         " it reports \"" + reported + "\"";
}

}  // namespace

made_locale::made_locale(const std::string& source, const std::string& codeset)
    : name_(source + "." + codeset), codeset_(codeset) {
  std::string made = folder_.file(name_);
  process_setup localedef;
  localedef.words = {"localedef", "-i", source, "-f", codeset, made};
  // localedef warns, with status 1, of characters that the codeset lacks;
  // what counts is the locale it wrote.
  run_process(localedef, nullptr, true);
  // LC_CTYPE is the category that carries the codeset.
  made_ = access((made + "/LC_CTYPE").c_str(), R_OK) == 0;
  setenv("LOCPATH", folder_.path().c_str(), 1);
  setenv("LC_ALL", name_.c_str(), 1);
}

made_locale::~made_locale() {
  if (!ctype_before_.empty())
    std::setlocale(LC_CTYPE, ctype_before_.c_str());
  unsetenv("LC_ALL");
  unsetenv("LOCPATH");
}

std::string made_locale::programs_lack_codeset() const {
  process_setup probe;
  probe.words = program_command(program_path("locale_codeset"));
  run_result run = run_process(probe, nullptr);
  std::string reported = run.output;
  // The helper prints with puts, so "ISO-8859-2\n" would otherwise never equal the wanted name.
  if (!reported.empty() && reported.back() == '\n')
    reported.pop_back();
  return lacking("the programs' C library", name_, codeset_, reported);
}

std::string made_locale::here_lacks_codeset() {
  // Saved on the first call only: a second would save the made locale itself as the one to return
  // to.
  if (ctype_before_.empty())
    ctype_before_ = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, name_.c_str()) == nullptr)
    return "the C library does not read the locale " + name_;
  return lacking("the C library", name_, codeset_, nl_langinfo(CODESET));
}
