/*
 * Turns the given paths into a list of files, runs them and reports the outcome as text, as JUnit
 * and JSON and as an exit status. With one job or one file the scenarios run in the calling
 * process and show their trace live. Otherwise each file is run in a forked child, which sends its
 * FileResult back as JSON through a pipe, while the parent reads the pipes side by side and prints
 * the results in list order. Both ways fill results_ in that order, and the totals, the reports
 * and the status are drawn from it.
 */
#include "app/scenario/batch.h"

#include <fmt/format.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "app/scenario/report.h"

namespace ft::scenario {

namespace fs = std::filesystem;

// Keeps the order of paths and sorts only inside each folder, by full path. Nothing removes
// duplicates, so a file that is named and also found in a folder is listed, and run, twice.
std::vector<std::string> scenarioFiles(const std::vector<std::string>& paths,
                                       const std::string& pattern) {
  std::vector<std::string> files;
  for (const std::string& p : paths) {
    std::error_code error;
    if (!fs::is_directory(p, error)) {
      files.push_back(p);
      continue;
    }
    std::vector<std::string> found;
    // Unreadable sub-folders are skipped rather than ending the walk.
    for (auto it = fs::recursive_directory_iterator(
             p, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (it->path().extension() == ".scn" && !it->is_directory(error))
        found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  // The pattern is a plain substring of the whole path, folders included, and also drops files
  // that were named directly: "boss" keeps boss/intro.scn as well as arena/boss1.scn.
  if (!pattern.empty()) {
    std::erase_if(files,
                  [&](const std::string& f) { return f.find(pattern) == std::string::npos; });
  }
  return files;
}

Batch::Batch(std::shared_ptr<const Content> content, BatchOptions options)
    : content_(std::move(content)), options_(std::move(options)) {}

FileResult Batch::runInProcess(const std::string& file, std::ostream& out) const {
  RunSettings settings;
  settings.trace = options_.trace;
  if (options_.trace || options_.log) settings.live = &out;
  settings.liveLog = options_.log;
  return Runner(content_, settings).runFile(file);
}

void Batch::print(const FileResult& r, std::ostream& out) const {
  out << (r.passed ? "PASS " : "FAIL ") << r.path << "\n";
  for (auto& l : r.lines) out << l << "\n";
  out.flush();
}

namespace {

// A single write may take just part of the data, so this carries on from the count already written
// until all of it is gone. An interrupted call is repeated; any other failure gives false, which
// the child turns into exit status 3.
bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

struct Child {
  size_t index = 0;  // into files
  int fd = -1;
  std::string data;
};

// Stands in for the result of a run that delivered none. Its Error status makes the batch end with
// exit status 2.
FileResult crashed(const std::string& file, const std::string& why) {
  FileResult r;
  r.path = file;
  r.status = FileResult::Status::Error;
  r.unreadable = true;
  r.lines.push_back(fmt::format("{}: {}", file, why));
  return r;
}

std::string exitDescription(int status) {
  if (WIFSIGNALED(status))
    return fmt::format("the run was ended by signal {} ({})", WTERMSIG(status),
                       strsignal(WTERMSIG(status)));
  if (WIFEXITED(status)) return fmt::format("the run exited with status {}", WEXITSTATUS(status));
  return "the run ended abnormally";
}

}  // namespace

void Batch::runInChildren(const std::vector<std::string>& files, std::ostream& out) {
  std::vector<std::optional<FileResult>> done(files.size());
  std::map<pid_t, Child> running;
  size_t next = 0, printed = 0;
  // Prints the finished files at the front of the list and stops at the first gap. If file 1 ends
  // before file 0 it is held back, and both come out once file 0 is done.
  const auto printReady = [&] {
    for (; printed < files.size() && done[printed]; ++printed) {
      const FileResult& r = *done[printed];
      for (auto& o : r.output)
        if (o.isLog ? options_.log : options_.trace) out << o.text << "\n";
      print(r, out);
    }
  };
  while (printed < files.size()) {
    while (next < files.size() && running.size() < static_cast<size_t>(options_.jobs)) {
      int pipeFds[2];
      // Emptied before the fork, so that the child does not inherit a copy of text still waiting
      // in the buffer and write it a second time.
      out.flush();
      if (::pipe(pipeFds) != 0) {
        done[next] = crashed(files[next], std::string("cannot start a run: ") + strerror(errno));
        ++next;
        continue;
      }
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(pipeFds[0]);
        // The child has no live stream; its trace and log lines travel in the result's output, and
        // printReady picks from them. It must leave through _exit, or it would go on running the
        // parent's loop.
        FileResult r =
            Runner(content_, RunSettings{options_.trace, nullptr, false, {}}).runFile(files[next]);
        // Invalid UTF-8 in a message is replaced, because the default handler would throw here and
        // the result would be lost.
        const std::string data =
            toJson(r).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        ::_exit(writeAll(pipeFds[1], data) ? 0 : 3);
      }
      ::close(pipeFds[1]);
      // The parent has closed its copy of the write end by now. While that stayed open, read could
      // not report the end of the data, even after the child was gone.
      if (pid < 0) {
        ::close(pipeFds[0]);
        done[next] = crashed(files[next], std::string("cannot start a run: ") + strerror(errno));
        ++next;
        continue;
      }
      running[pid] = Child{next++, pipeFds[0], {}};
    }
    printReady();
    // With no child running, poll would wait forever on an empty set. This happens when the last
    // starts failed and their results are already in done.
    if (running.empty()) continue;

    std::vector<pollfd> fds;
    std::vector<pid_t> pids;
    for (auto& [pid, child] : running) {
      fds.push_back(pollfd{child.fd, POLLIN, 0});
      pids.push_back(pid);
    }
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    for (size_t k = 0; k < fds.size(); ++k) {
      if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Child& child = running[pids[k]];
      char buffer[1 << 16];
      // One read for each ready child: poll vouches for that one not blocking, while a second
      // could wait on a slow child and hold up the others.
      const ssize_t n = ::read(child.fd, buffer, sizeof buffer);
      if (n > 0) {
        child.data.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      ::close(child.fd);
      // Waiting comes after the end of the data. A child with more output than the pipe holds
      // blocks in write until the parent reads, so waiting first could leave both stuck.
      int status = 0;
      while (::waitpid(pids[k], &status, 0) < 0 && errno == EINTR) {
      }
      const std::string& file = files[child.index];
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        try {
          done[child.index] = fileResultFromJson(nlohmann::json::parse(child.data));
        } catch (const std::exception& e) {
          done[child.index] =
              crashed(file, std::string("unreadable result of the run: ") + e.what());
        }
      } else {
        done[child.index] = crashed(file, exitDescription(status));
      }
      // child refers into this map and must not be used after the erase. The loop itself goes by
      // the pids and fds copied before it.
      running.erase(pids[k]);
    }
    printReady();
  }
  for (auto& r : done) results_.push_back(r ? std::move(*r) : crashed("?", "not run"));
}

int Batch::run(std::ostream& out, std::ostream& err) {
  const auto start = std::chrono::steady_clock::now();
  const std::vector<std::string> files = scenarioFiles(options_.paths, options_.pattern);
  if (files.empty()) {
    err << "fireteam run: no scenario files"
        << (options_.pattern.empty() ? "" : " match -k '" + options_.pattern + "'") << " in";
    for (auto& p : options_.paths) err << " " << p;
    err << "\n";
    return 2;
  }
  results_.clear();
  // Job counts of zero or below also end up here, so runInChildren sees at least 2 and its cast to
  // size_t holds.
  if (options_.jobs <= 1 || files.size() == 1) {
    for (const std::string& f : files) {
      results_.push_back(runInProcess(f, out));
      print(results_.back(), out);
    }
  } else {
    runInChildren(files, out);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int passed = 0, failed = 0, errors = 0;
  for (auto& r : results_) {
    passed += r.status == FileResult::Status::Passed;
    failed += r.status == FileResult::Status::Failed;
    errors += r.status == FileResult::Status::Error;
  }
  out << fmt::format("{} passed, {} failed, {} error{}\n", passed, failed, errors,
                     errors == 1 ? "" : "s");
  out.flush();

  // Errors outrank failures: 3 failed and 1 error give 2. A report that cannot be written raises
  // the status to 2 afterwards, even when every scenario passed.
  int status = errors ? 2 : failed ? 1 : 0;
  auto writeReport = [&](const std::string& file, const std::string& text) {
    if (file.empty()) return;
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << text;
    // Closed before the check, since a full disk may show up only when the buffered text is
    // flushed.
    f.close();
    if (!f) {
      err << "fireteam run: cannot write " << file << "\n";
      status = 2;
    }
  };
  writeReport(options_.junitFile, junitReport(results_, seconds));
  const std::string json =
      jsonReport(results_, seconds).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) +
      "\n";
  if (options_.jsonFile == "-")
    std::fwrite(json.data(), 1, json.size(), stdout), std::fflush(stdout);
  else
    writeReport(options_.jsonFile, json);
  return status;
}

}  // namespace ft::scenario
