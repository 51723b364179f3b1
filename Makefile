# make run: set up, build the planner alone, and plan for the bundled example.
# make test: set up, build everything, and run every test through CTest.
# make install PREFIX=DIR: build, then install the planner, its manual page
# and its bash completion under DIR (default /usr/local).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE ?= examples/bomb.al
PREFIX ?= /usr/local

.PHONY: all setup build run test install clean

all: build

setup:
	@bash scripts/setup.sh

$(BUILD)/Makefile: CMakeLists.txt | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

run: setup $(BUILD)/Makefile
	cmake --build $(BUILD) --target conformist -j $(JOBS)
	$(BUILD)/conformist $(EXAMPLE)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

install: setup $(BUILD)/Makefile
	cmake --build $(BUILD) --target conformist conformist_pages_written -j $(JOBS)
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
