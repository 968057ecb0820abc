# Two commands matter: `make run` plays, `make test` tests. Both install what is missing first:
# `make run` only what building and playing need, the other targets also the test tools.
BUILD ?= build
TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: setup setup-dev configure build run test benches bench fuzz format tidy clean

CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON $(if $(ONLY),-DKRAVIX_ONLY="$(ONLY)")

setup:
	@bash scripts/setup.sh packages.txt

setup-dev:
	@bash scripts/setup.sh packages.txt packages-dev.txt

# Configured again each time, so tests and benchmarks join a build first made by `make run`.
configure: setup-dev
	$(CONFIGURE)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: setup
	@[ -f $(BUILD)/build.ninja ] || $(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target kravix
	./$(BUILD)/apps/kravix/kravix $(ARGS)

# A few network tests measure delays on loopback and can miss under a fully loaded machine; a
# failing test is run again up to twice, and a real fault fails all three times.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600 --repeat until-pass:3

# The bench programs are built only here, not by `make build`.
benches: build
	cmake --build $(BUILD) -j $(JOBS) --target kravix_benches

bench: benches
	@bash scripts/bench.sh $(BUILD)

fuzz: setup-dev
	@bash scripts/fuzz.sh

format: setup-dev
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

tidy: configure
	@git ls-files 'engine/*.cpp' 'game/*.cpp' 'services/*.cpp' 'apps/*.cpp' | xargs clang-tidy -p $(BUILD) --quiet

clean:
	rm -rf $(BUILD)
