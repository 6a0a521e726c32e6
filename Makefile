# The two set-up commands: `make play` and `make test`. Both install what is
# missing, configure and build first.
BUILD ?= build
SCORE ?= examples/sakura.mml
JOBS ?= $(shell nproc)

.PHONY: all deps configure build play test bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@./$(BUILD)/kivro "$(SCORE)"

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@bash bench/run-all.sh $(BUILD)

clean:
	@rm -rf $(BUILD)
