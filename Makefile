# The two set-up commands: `make play` and `make test`. Both install what is
# missing, configure and build first: `make play` only the programs, its
# build output kept in a log that is shown when the build fails; `make test`
# everything. `make test-sanitize` builds and runs the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer in a folder of its own.
# `make install PREFIX=...` and `make package` (a .deb) build a
# release of the programs alone in a folder of their own.
# Warnings are errors (KIVRO_WERROR) in the developer targets alone: test,
# test-sanitize, bench. A user's build (play, release, install, package)
# leaves them warnings, so a newer compiler never stops it.
BUILD ?= build
SCORE ?= examples/sakura.mml
JOBS ?= $(shell nproc)
# Most of the end-to-end tests wait on real time (a score played, a server
# stalled), so on a small machine more of them run at once than there are
# CPUs: at least four.
TEST_JOBS ?= $(shell n=$$(nproc); echo $$((n < 4 ? 4 : n)))
PREFIX ?= /usr/local
RELEASE_BUILD ?= build-release
SANITIZE_BUILD ?= build-sanitize

.PHONY: all deps configure build programs play test test-sanitize bench fuzz format release install package clean \
  web deps-web web-site web-serve

all: build

deps:
	@bash scripts/install-deps.sh

# Empty for `make play`, which keeps what the build folder has (off when new).
DEVELOPER_FLAGS ?=
test bench: DEVELOPER_FLAGS = -DKIVRO_WERROR=ON

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(DEVELOPER_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

programs: configure
	@echo "building kivro in $(BUILD)/ (the first time takes a minute)"
	@cmake --build $(BUILD) -j $(JOBS) --target kivro octflip kivro-export >$(BUILD)/programs.log 2>&1 \
	  || { cat $(BUILD)/programs.log; exit 1; }

# ESC (exit code 1) is an ordinary way to stop listening, not a failure. A
# score not found ends kivro with 1 as well, so kivro-export, which finds a
# score as kivro does, tells the two apart first; any other status is passed on.
play: programs
	@if ./$(BUILD)/kivro-export "$(SCORE)" --events -o - >/dev/null 2>&1; then \
	  ./$(BUILD)/kivro "$(SCORE)" || { rc=$$?; [ $$rc -eq 1 ] || exit $$rc; }; \
	else \
	  ./$(BUILD)/kivro "$(SCORE)"; \
	fi

# The browser tests run in `make test` where emscripten is installed; the
# page is built for them first.
test: build
	@if command -v emcmake >/dev/null; then $(MAKE) --no-print-directory web; fi
	@cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 600

# The runtime options (halt on the first finding, stack traces, leak checks,
# the sanitizer's exit code) come with the build: ctest reads them from
# $(SANITIZE_BUILD)/sanitizer-options.cmake. The benchmarks are left out:
# timings under the sanitizers mean nothing.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVRO_SANITIZE=ON \
	  -DKIVRO_WERROR=ON -DKIVRO_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS) -- --no-print-directory
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 600

bench: build
	@bash bench/run-all.sh $(BUILD)

# libFuzzer targets in their own clang build, each for FUZZ_SECONDS (or
# FUZZ_RUNS executions) with FUZZ_JOBS workers; FUZZ_TARGETS picks some. What
# they find stays in build-fuzz/findings/<target>/ (see scripts/run-fuzzers.sh).
FUZZ_SECONDS ?= 30
FUZZ_JOBS ?= 1
FUZZ_RUNS ?=
FUZZ_TARGETS ?=
fuzz:
	@bash scripts/install-deps.sh fuzz
	@cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DKIVRO_FUZZ=ON -DKIVRO_WERROR=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@FUZZ_JOBS="$(FUZZ_JOBS)" FUZZ_RUNS="$(FUZZ_RUNS)" FUZZ_TARGETS="$(FUZZ_TARGETS)" \
	  bash scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# Lays every C++ file out by .clang-format (clang-format 14).
format:
	@bash scripts/install-deps.sh format
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i --style=file

release: deps
	@cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DKIVRO_BUILD_TESTS=OFF \
	  -DKIVRO_BUILD_BENCH=OFF -DKIVRO_WERROR=OFF >/dev/null
	@cmake --build $(RELEASE_BUILD) -j $(JOBS) >$(RELEASE_BUILD)/build.log 2>&1 \
	  || { cat $(RELEASE_BUILD)/build.log; exit 1; }

install: release
	@DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_BUILD) --prefix "$(PREFIX)"

package: release
	@cd $(RELEASE_BUILD) && cpack -G DEB

# The page in $(WEB_BUILD)/site/ (emscripten; `install-deps.sh web` adds
# it, Chromium and the browser tests' puppeteer-core). emscripten's tools
# find their node modules in Debian's folder only when told.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WEB_ENV = NODE_PATH=/usr/share/nodejs
web: deps-web web-site
	@echo "the page is in $(WEB_BUILD)/site/ (make web-serve serves it)"

deps-web:
	@bash scripts/install-deps.sh web

web-site:
	@mkdir -p $(WEB_BUILD)
	@{ $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DKIVRO_WERROR=ON \
	    -DKIVRO_BUILD_TESTS=OFF -DKIVRO_BUILD_BENCH=OFF \
	  && $(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) -- --no-print-directory; } >$(WEB_BUILD)/build.log 2>&1 \
	  || { cat $(WEB_BUILD)/build.log; exit 1; }

web-serve: web
	@node web/serve.mjs $(WEB_BUILD)/site $(WEB_PORT)

clean:
	@rm -rf $(BUILD) $(RELEASE_BUILD) $(SANITIZE_BUILD) $(WEB_BUILD)
