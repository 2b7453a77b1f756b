// What a hostile page costs: reading it into blocks and laying the blocks out for a phone's
// width, for the pages that once stalled the run loop or exhausted memory. Each reports the
// page's size, and the peak resident memory of the process after it.
#include "kit/net/HtmlDocument.h"
#include "kit/net/WebPageLayout.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <functional>
#include <string>

namespace {

constexpr double kPhoneWidth = 359;

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

double peakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct HostilePage {
  const char* name;
  std::function<std::string()> html;
};

const HostilePage kPages[] = {
    {"ampersands_1MB", [] { return std::string(1u << 20, '&'); }},
    {"long_address_around_bold_runs",
     [] { return "<p><a href=\"" + std::string(400000, 'a') + "\">" + repeated("<b>x</b>y", 2000) + "</a></p>"; }},
    {"long_address_around_one_long_run",
     [] { return "<p><a href=\"" + std::string(400000, 'a') + "\">" + std::string(18000, 'x') + "</a></p>"; }},
    {"unbreakable_word_100KB", [] { return "<p>" + std::string(100000, 'w') + "</p>"; }},
    {"words_100KB", [] { return "<p>" + repeated("words ", 100000 / 6) + "</p>"; }},
    {"nested_lists_1000", [] { return repeated("<ul><li>深", 1000); }},
    {"links_in_one_paragraph_20000", [] { return "<p>" + repeated("<a href=\"x.html\">链</a> ", 20000) + "</p>"; }},
    {"bold_runs_50000", [] { return "<p>" + repeated("<b>x</b>y", 50000) + "</p>"; }},
    {"paragraphs_50000", [] { return repeated("<p>段</p>", 50000); }},
};

void BM_ReadPage(benchmark::State& state, const HostilePage& page) {
  const std::string html = page.html();
  for (auto _ : state) {
    kit::HtmlDocument document(html);
    benchmark::DoNotOptimize(document.blocks());
  }
  state.counters["page_KB"] = static_cast<double>(html.size()) / 1024.0;
  state.counters["peak_MB"] = peakResidentMegabytes();
}

void BM_LayOutPage(benchmark::State& state, const HostilePage& page) {
  const auto blocks = kit::HtmlDocument(page.html()).blocks();
  for (auto _ : state) benchmark::DoNotOptimize(kit::WebPageLayout::lay(blocks, kPhoneWidth, {}));
  state.counters["blocks"] = static_cast<double>(blocks.size());
  state.counters["peak_MB"] = peakResidentMegabytes();
}

const bool kRegistered = [] {
  for (const auto& page : kPages) {
    benchmark::RegisterBenchmark((std::string("BM_ReadPage/") + page.name).c_str(), BM_ReadPage, page)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_LayOutPage/") + page.name).c_str(), BM_LayOutPage, page)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
