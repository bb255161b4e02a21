// Text conversion as the XML readers and writers use it: many short attribute
// texts, mostly plain ASCII numbers, and some longer Japanese names and texts.
#include "platform/TextConvert.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using tesk::platform::ConvertText;
using tesk::platform::TCharset;

// A Japanese sentence of kana and kanji in code page 932, repeated up to about
// the given length (at least once).
std::string JapaneseText(std::size_t bytes) {
  const std::string utf8 = "ケストラウィンドZELで漫画を描く。表示～①";
  const std::string sjis = ConvertText(utf8, TCharset::Utf8, TCharset::Cp932);
  std::string text = sjis;
  while (text.size() + sjis.size() <= bytes) text += sjis;
  return text;
}

void BM_SjisToUtf8(benchmark::State& state) {
  const std::string text = JapaneseText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ConvertText(text, TCharset::Cp932, TCharset::Utf8));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SjisToUtf8)->Arg(40)->Arg(4096);

void BM_Utf8ToSjis(benchmark::State& state) {
  const std::string text = ConvertText(JapaneseText(static_cast<std::size_t>(state.range(0))),
                                       TCharset::Cp932, TCharset::Utf8);
  for (auto _ : state) benchmark::DoNotOptimize(ConvertText(text, TCharset::Utf8, TCharset::Cp932));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Utf8ToSjis)->Arg(40)->Arg(4096);

// An attribute such as a coordinate: the plain-ASCII path.
void BM_AsciiAttribute(benchmark::State& state) {
  const std::string text = "1234.5678";
  for (auto _ : state) benchmark::DoNotOptimize(ConvertText(text, TCharset::Utf8, TCharset::Cp932));
}
BENCHMARK(BM_AsciiAttribute);

}  // namespace
