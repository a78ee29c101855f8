// Store benchmark: a save of a 20 MB document against its floor (the same copy, write, sync
// and rename done with plain system calls), and the throughput of the well-formedness check.
// Each figure is the best of a few repetitions, store and floor interleaved in one run.
// With BRASSNOTE_BENCH_BIG=1 the document is ten times as large (about 200 MB), with fewer
// repetitions.
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "file_io.h"
#include "json_check.h"
#include "store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
const bool big = std::getenv("BRASSNOTE_BENCH_BIG") && std::string(std::getenv("BRASSNOTE_BENCH_BIG")) == "1";
const int scale = big ? 10 : 1;
const int repetitions = big ? 3 : 10;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// About 20 MB (times `scale`): 100 photos of 150 KB as base64 data addresses, and 2,000 small
// records.
std::string make_document() {
    std::mt19937 random(42);
    std::vector<unsigned char> jpeg(150 * 1024);
    std::string doc = "{\"firearms\":[";
    for (int k = 0; k < 100 * scale; ++k) {
        for (auto& b : jpeg) b = static_cast<unsigned char>(random());
        gchar* b64 = g_base64_encode(jpeg.data(), jpeg.size());
        doc += (k ? "," : "");
        doc += "{\"id\":\"" + std::to_string(1700000000000LL + k) + "\",\"name\":\"Rifle " +
               std::to_string(k) + "\",\"images\":[{\"name\":\"target.jpg\",\"data\":\"data:image/jpeg;base64,";
        doc += b64;
        doc += "\"}]}";
        g_free(b64);
    }
    doc += "],\"loads\":[";
    for (int k = 0; k < 2000 * scale; ++k) {
        doc += (k ? "," : "");
        doc += "{\"id\":\"" + std::to_string(1710000000000LL + k) +
               "\",\"caliber\":\"6.5 Creedmoor\",\"bulletWeight\":140,\"bulletName\":\"ELD-M\","
               "\"powder\":\"H4350\",\"charge\":41.5,\"coal\":2.8,\"primer\":\"CCI BR-2\","
               "\"notes\":\"Load number " + std::to_string(k) + ", \\\"mild\\\" \\u00e9\",\"velocity\":2710.5}";
    }
    doc += "],\"sessions\":[],\"inventory\":{},\"analysis\":{},\"settings\":{}}";
    // As the bridge hands a document over: with room after it for the check to read in place.
    std::string handed_over;
    brassnote::reserve_text(handed_over, doc.size());
    handed_over.append(doc);
    return handed_over;
}

// The floor writes with the same helper as the store: a failure ends the benchmark.
void write_or_abort(int fd, const std::string& data) {
    if (brassnote::write_all(fd, data) != 0) std::abort();
}

// The floor of one save: keep the previous file as the copy (a hard link: it is never written
// again), write the new bytes to a temporary file, sync it, rename it over the file, sync the
// folder.
// With `by_copy`, the copy is written instead, as the store did before it linked copies.
void floor_save(const std::string& folder, const std::string& data, const std::string& copy_name, bool by_copy) {
    std::string file = folder + "/data.json";
    std::string copy = folder + "/" + copy_name;
    if (by_copy) {
        int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (in < 0 || out < 0) std::abort();
        while (::copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0) > 0) {
        }
        ::close(in);
        ::close(out);
    } else if (::link(file.c_str(), copy.c_str()) != 0) {
        std::abort();
    }
    std::string temp = folder + "/.data.json.tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    write_or_abort(fd, data);
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), file.c_str());
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
}

}  // namespace

int main() {
    gchar* tmp = g_dir_make_tmp("brassnote-bench-XXXXXX", nullptr);
    if (!tmp) return 1;
    std::string root = tmp;
    g_free(tmp);
    std::string floor_dir = root + "/floor";
    fs::create_directories(floor_dir);

    std::string doc = make_document();
    std::printf("document: %.1f MB\n", doc.size() / 1e6);

    // --- (1) save over an existing file, in the steady state: 10 copies already there, so
    // every save also deletes the oldest copy.
    std::time_t now = 1741936502;
    brassnote::Store store(root + "/home", [&now] { return now; });
    for (int k = 0; k <= 10; ++k, ++now)
        if (!store.save_app_data(doc).ok) return 1;
    {
        int fd = ::open((floor_dir + "/data.json").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        write_or_abort(fd, doc);
        ::close(fd);
    }

    // Store and floor alternate, each started with nothing dirty. As many samples each.
    double best_store = 1e300, best_floor = 1e300, best_copy_floor = 1e300, best_with_rotation = 1e300;
    for (int rep = 0; rep < 2 * repetitions; ++rep, ++now) {
        ::sync();
        auto t = Clock::now();
        brassnote::Result r = store.save_app_data(doc);
        best_store = std::min(best_store, ms_since(t));
        store.wait_for_rotation();
        best_with_rotation = std::min(best_with_rotation, ms_since(t));
        if (!r.ok) {
            std::printf("save failed: %s\n", r.text.c_str());
            return 1;
        }
        ::sync();
        bool by_copy = rep % 2 == 1;
        t = Clock::now();
        floor_save(floor_dir, doc, "copy.json", by_copy);
        double took = ms_since(t);
        (by_copy ? best_copy_floor : best_floor) = std::min(by_copy ? best_copy_floor : best_floor, took);
        fs::remove(floor_dir + "/copy.json");
    }
    std::printf("store save: %.1f ms, floor %.1f ms, ratio %.2f (target <= 1.2)\n", best_store,
                best_floor, best_store / best_floor);
    std::printf("  (best of %d, floors best of %d each. Floor: a hard link of the previous file as its copy, "
                "write to a temporary file, fsync, rename, fsync of the folder. Store: the same plus the JSON "
                "check, until the save answers)\n",
                2 * repetitions, repetitions);
    std::printf("store save until its rotation has ended (in this steady state it deletes the oldest of 10 "
                "copies, after the answer): %.1f ms, ratio %.2f\n", best_with_rotation, best_with_rotation / best_floor);
    std::printf("store save against the same floor with the copy written (as before copies were links): "
                "%.1f ms, ratio %.2f\n", best_copy_floor, best_store / best_copy_floor);

    // --- (2) the well-formedness check.
    auto throughput = [&](const std::string& text, std::size_t capacity) {
        double best = 1e300;
        for (int rep = 0; rep < repetitions; ++rep) {
            auto t = Clock::now();
            auto fault = brassnote::check_json(text, capacity);
            best = std::min(best, ms_since(t));
            if (fault) std::printf("unexpected fault: %s\n", fault->c_str());
        }
        return text.size() / (best / 1e3) / 1e9;
    };
    std::printf("json check: %.2f GB/s (target >= 1 GB/s; one padded copy, as the store does with a "
                "text that has no spare room)\n", throughput(doc, doc.size()));
    std::string roomy = doc;
    roomy.reserve(doc.size() + 64);
    std::printf("json check in place: %.2f GB/s (buffer with spare room, no copy)\n",
                throughput(roomy, roomy.capacity()));
    // A text simdjson refuses for a limit of its own (an unpaired surrogate escape, as
    // JSON.stringify writes it) is decided by the careful pass over the whole text.
    std::string surrogate = doc;
    surrogate.insert(surrogate.size() - 1, ",\"x\":\"\\ud800\"");
    std::printf("json check, careful pass decides: %.2f GB/s\n", throughput(surrogate, surrogate.size()));

    fs::remove_all(root);
    return 0;
}
