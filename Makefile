# The two set-up commands: `make play` and `make test`. Both install what is
# missing, configure and build first.
BUILD ?= build
SCORE ?= examples/sakura.mml
JOBS ?= $(shell nproc)

.PHONY: all deps configure build play test bench fuzz format clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

# ESC (exit code 1) is an ordinary way to stop listening, not a failure.
play: build
	@./$(BUILD)/kivro "$(SCORE)" || [ $$? -eq 1 ]

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@bash bench/run-all.sh $(BUILD)

# libFuzzer targets in their own clang build; FUZZ_SECONDS each.
FUZZ_SECONDS ?= 30
fuzz:
	@bash scripts/install-deps.sh fuzz
	@cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DKIVRO_FUZZ=ON -DKIVRO_WERROR=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target play_mml_line_fuzz telop_prefix_fuzz key_decoder_fuzz \
	  console_render_fuzz startup_names_fuzz loading_fuzz octflip_fuzz
	@bash scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# Lays every C++ file out by .clang-format (clang-format 14).
format:
	@bash scripts/install-deps.sh format
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i --style=file

clean:
	@rm -rf $(BUILD)
